#!/bin/bash
# The Windows program at 96 and at 144 pixels per inch (100 and 150 % scaling), set as Wine
# sets it: the window tests of the density and the manifest pass at each; the window, whose
# fonts and controls grow with the density while its outer size stays, is photographed; it
# keeps its outer size (its client area on the X display does not grow), and a file chosen and
# converted through it comes out right. The density Wine had is set back at the end.
#
# Arguments: the build's zamena.exe, the tests' dialog-field program, the screenshot folder, the window tests' program.
source "$(dirname "$0")/wine_lib.sh"
wine_begin screen_density 200 "$1" "$2" "$3"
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

client_width() {  # WINDOW
    xwininfo -id "$1" | awk '/^ *Width:/ { print $NF }'
}

widths=()
for density in 96 144; do
    set_density "$USER_KEY" "$density"
    set_density "$MACHINE_KEY" "$density"
    (cd "$E2E_FILES" && env -u LANGUAGE LC_ALL="$E2E_LOCALE" timeout 120 wine "$WINDOW_TESTS" \
        --gtest_filter='ScreenDensity.*:ManifestInEffect.*' </dev/null >"$E2E_WORK/window-tests.log" 2>&1) \
        || { tail -n 30 "$E2E_WORK/window-tests.log" >&2; e2e_fail "the window tests of the density failed at $density"; }

    printf 'a  b\n' >"$E2E_FILES/at$density.txt"
    e2e_start_program
    e2e_shot "window-at-$density" "$E2E_MAIN"
    widths+=("$(client_width "$E2E_MAIN")")
    e2e_choose_file "$(wine_path "$E2E_FILES/at$density.txt")" Return
    e2e_keys_to_main Tab Return
    e2e_expect_exit 0
    e2e_expect_bytes "$E2E_FILES/at$density.txt+" 'a b\r\n\r\n'
done
((widths[1] <= widths[0])) \
    || e2e_fail "the window's client area is ${widths[1]} pixels wide at 144 and ${widths[0]} at 96: it was stretched"
