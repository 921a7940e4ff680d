#!/bin/bash
# In a Wayland session (sway, headless), as GNOME and KDE Plasma start one by default: the
# program given no X display runs natively on Wayland, given XWayland's display it shows itself
# through X11. Both ways a person chooses a missing file and gets the failure box over the
# window, chooses the right one and converts it; the dialog comes up over the window too, and
# afterwards the home and the runtime folder hold nothing the program made, also natively under
# GNOME's platform theme, whose GTK would read its settings through dconf. Driven through
# AT-SPI; the screenshots are taken with grim. See wayland_lib.sh.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
for tool in sway grim Xwayland; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
e2e_begin wayland_session 60 "$@"

for mode in native xwayland; do
    echo "session: $mode"
    printf '# a  b\n' >"$E2E_FILES/in.txt"
    wl_start_program "$mode"
    wl_shot "$mode-main-window"
    wl_choose_file "$E2E_FILES/missing.txt"
    wl_press "Заменить"
    wl_dismiss_failure_box "$mode-failure-box"
    wl_choose_file "$E2E_FILES/in.txt"
    wl_press "Заменить"
    wl_expect_exit 0
    e2e_expect_bytes "$E2E_FILES/in.txt+" ';a b\r\n\r\n'
    rm -f "$E2E_FILES/in.txt+"
done

# On a GNOME desktop Qt loads GTK for its platform theme; started and closed by the compositor's
# close request, the program leaves its runtime folder as empty as it found it.
echo "session: native, GNOME's platform theme"
wl_start_program native XDG_CURRENT_DESKTOP=GNOME
wl_shot gnome-main-window
wl_as_user swaymsg -q "[title=\"^$E2E_MAIN_TITLE\$\"] kill" || e2e_fail "the close request could not be sent"
wl_expect_exit 0
