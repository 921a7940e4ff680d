#!/bin/bash
# The Windows program at 96, 120, 144 and 192 pixels per inch (100, 125, 150 and 200 % scaling),
# set as Wine sets it: the window tests of the density and the manifest pass at each; the window
# grows whole with the density, as a window the system stretched would, only sharp: its outer
# frame, as the system holds it, by about the density's factor (and not at all at 96), and on its
# picture the buttons lie whole inside it, by about that factor larger; a file chosen and
# converted through it comes out right. The density Wine had is set back at the end.
#
# Arguments: the build's zamena.exe, the tests' dialog-field program, the screenshot folder, the window tests' program.
source "$(dirname "$0")/wine_lib.sh"
wine_begin screen_density 300 "$1" "$2" "$3"
WINDOW_TESTS=$4

readonly USER_KEY='HKCU\Control Panel\Desktop'
readonly MACHINE_KEY='HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'

# Sets VALUE (a number, or "" for none) as LogPixels of KEY.
set_density() {  # KEY VALUE
    if [[ -z $2 ]]; then
        wine reg delete "$1" /v LogPixels /f </dev/null >/dev/null 2>&1 || true
    else
        wine reg add "$1" /v LogPixels /t REG_DWORD /d "$2" /f </dev/null >/dev/null 2>&1 \
            || e2e_fail "LogPixels could not be set in $1"
    fi
}
saved_density() {  # KEY
    local data
    data=$(wine_reg_value "$(wine_reg_query "$1")" LogPixels)
    [[ -z $data ]] || echo $((data))
}
user_density=$(saved_density "$USER_KEY")
machine_density=$(saved_density "$MACHINE_KEY")
e2e_at_end "set_density '$USER_KEY' '$user_density'; set_density '$MACHINE_KEY' '$machine_density'"

# Fails unless VALUE is within 8 % of EXPECTED (rounding and the font's own measure apart).
expect_about() {  # WHAT VALUE EXPECTED
    (($2 * 100 >= $3 * 92 && $2 * 100 <= $3 * 108)) || e2e_fail "$1 is $2, expected about $3"
}

for density in 96 120 144 192; do
    set_density "$USER_KEY" "$density"
    set_density "$MACHINE_KEY" "$density"
    (cd "$E2E_FILES" && env -u LANGUAGE LC_ALL="$E2E_LOCALE" timeout 120 wine "$WINDOW_TESTS" \
        --gtest_filter='ScreenDensity.*:ManifestInEffect.*' </dev/null >"$E2E_WORK/window-tests.log" 2>&1) \
        || { tail -n 30 "$E2E_WORK/window-tests.log" >&2; e2e_fail "the window tests of the density failed at $density"; }

    printf 'a  b\n' >"$E2E_FILES/at$density.txt"
    e2e_start_program
    read -r left top right bottom <<<"$(wine_window_numbers rect)"
    if ((density == 96)); then
        [[ "$((right - left))x$((bottom - top))" == 508x183 ]] \
            || e2e_fail "at 96 the window is $((right - left))x$((bottom - top)), not as designed"
    else
        expect_about "the window's width at $density" $((right - left)) $((508 * density / 96))
        expect_about "the window's height at $density" $((bottom - top)) $((183 * density / 96))
    fi
    # The buttons are the white of the picture: both, side by side, 391 x 55 inside their
    # borders at 96, and nowhere cut by the window's edge.
    picture="$E2E_SHOTS/$E2E_NAME-window-at-$density.png"
    wine_window_picture "$picture"
    read -r width height <<<"$(identify -format '%w %h' "$picture")"
    IFS='x+' read -r white_width white_height white_left white_top \
        <<<"$(convert "$picture" -fill black +opaque white -format '%@' info:)"
    expect_about "the buttons' width at $density" "$white_width" $((391 * density / 96))
    expect_about "the buttons' height at $density" "$white_height" $((55 * density / 96))
    ((white_left + white_width < width && white_top + white_height < height)) \
        || e2e_fail "at $density the buttons reach the window's edge (${white_width}x$white_height+$white_left+$white_top in ${width}x$height)"

    e2e_choose_file "$(wine_path "$E2E_FILES/at$density.txt")" Return
    e2e_keys_to_main Tab Return
    e2e_expect_exit 0
    e2e_expect_bytes "$E2E_FILES/at$density.txt+" 'a b\r\n\r\n'
done
