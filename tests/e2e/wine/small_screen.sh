#!/bin/bash
# On an 800 x 600 screen the designed place (778, 122) would leave 22 pixels of the window on
# the screen: it opens moved left just far enough for its frame to end at the work area's right
# edge, at its designed height and size, as the system holds the frame, and a file is chosen and
# converted there as anywhere. The screen is a Wine virtual desktop of that size, as Wine takes
# the size of a screen from the display its desktop process began on.
source "$(dirname "$0")/wine_lib.sh"
wine_begin small_screen 75 "$@"
WINE_DESKTOP="zamena-small-screen,800x600"

# The prefix's server keeps the virtual desktop's screen as the screen of every later program
# until it starts afresh (with its default desktop, which asks the display again): the tests
# after this one would find themselves on an 800 x 600 screen. Its output is sent away, as at
# the test command's warm-up.
restart_wine_server() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine cmd /c exit </dev/null >/dev/null 2>&1
}
e2e_at_end restart_wine_server

printf 'a  b\n' >"$E2E_FILES/in.txt"
e2e_start_program
read -r _ _ work_right work_bottom <<<"$(wine_window_numbers work)"
[[ "$work_right $work_bottom" == "800 600" ]] || e2e_fail "the work area ends at $work_right, $work_bottom"
read -r left top right bottom <<<"$(wine_window_numbers rect)"
[[ "$left $top $right $bottom" == "292 122 800 305" ]] \
    || e2e_fail "the window's frame is at $left $top $right $bottom, expected 292 122 800 305"
e2e_shot on-an-800-by-600-screen

e2e_choose_file "$(wine_path "$E2E_FILES/in.txt")" Return
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$E2E_FILES/in.txt+" 'a b\r\n\r\n'
