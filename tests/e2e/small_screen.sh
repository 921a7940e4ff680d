#!/bin/bash
# On a 1024 x 768 screen the designed place (778, 122) would put part of the window off the
# screen: it opens moved left just far enough, 516, at its designed height and size, with or
# without a window manager, whose frame and title bar count as part of the window. At a scale
# of 2 it is twice as large in the screen's pixels and moved left to the screen's 8th pixel.
# Under the window manager a failure box shows its caption whole in its title bar. The shot of
# the window in its frame with a path chosen, shots/window.png, is the picture in the README.
E2E_SCREEN=1024x768x24
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin small_screen 75 "$@"

outer_geometry_is() {  # WINDOW "X Y WIDTH HEIGHT"
    [[ $(e2e_outer_geometry "$1") == "$2" ]]
}

framed() {  # WINDOW: the window manager has put its frame around it
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '[0-9], *[0-9]'
}

expect_outer_geometry() {  # WINDOW "X Y WIDTH HEIGHT"
    local outer
    outer=$(e2e_outer_geometry "$1")
    [[ $outer == "$2" ]] || e2e_fail "window $1 has its frame at $outer, expected $2"
}

e2e_start_program
expect_outer_geometry "$E2E_MAIN" "516 122 508 183"
e2e_close_main_window
e2e_expect_exit 0

E2E_PROGRAM_ENV=(QT_SCALE_FACTOR=2)
e2e_start_program
expect_outer_geometry "$E2E_MAIN" "8 244 1016 366"
e2e_close_main_window
e2e_expect_exit 0

E2E_PROGRAM_ENV=()
e2e_start_window_manager
e2e_start_program
e2e_wait_until 5 outer_geometry_is "$E2E_MAIN" "516 122 508 183"  # the frame comes a moment later
expect_outer_geometry "$E2E_MAIN" "516 122 508 183"
e2e_choose_file /home/user/notes.txt Return  # chosen only, never converted
e2e_wait_until 5 e2e_window_shows_colour "$E2E_MAIN" 0000FF  # the path, drawn in blue
e2e_shot window "$E2E_MAIN"
cp "$E2E_LAST_SHOT" "$E2E_SHOTS/window.png"
e2e_choose_file "$E2E_FILES/missing.txt" Return
e2e_keys_to_main Tab Return
box=""
e2e_wait_window box "$E2E_BOX_TITLE"
e2e_wait_until 5 framed "$box"
e2e_shot failure-box-with-frame "$box"
e2e_dismiss_failure_box failure-box
e2e_close_main_window
e2e_expect_exit 0
