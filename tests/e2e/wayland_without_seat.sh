#!/bin/bash
# Natively on a Wayland compositor that offers no seat (weston's headless backend: no keyboard,
# no pointer, as a kiosk may have), the program neither crashes in the open dialog's name field
# nor anywhere else: a missing file chosen brings the failure box, the right one is converted,
# and the program ends with exit code 0, leaving its home and runtime folder empty; the dialog
# and the box name the window as their parent. weston has no list of its windows to ask, so
# only the accessibility tree and the protocol show them. See wayland_lib.sh.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
WL_COMPOSITOR=weston
e2e_begin wayland_without_seat 40 "$@"

printf '# a  b\n' >"$E2E_FILES/in.txt"

wl_start_program native WAYLAND_DEBUG=1
for path in "$E2E_FILES/missing.txt" "$E2E_FILES/in.txt"; do
    wl_press "Выбор файла"
    wl_as_user "${WL_READER[@]}" fill "$E2E_PROGRAM_PID" "$path" "$E2E_STEP_SECONDS" \
        || e2e_fail "could not fill the dialog's name field"
    wl_shot file-typed
    wl_press "$E2E_DIALOG_TITLE"
    wl_press "Заменить"
    if [[ $path == */missing.txt ]]; then
        wl_as_user "${WL_READER[@]}" shown "$E2E_PROGRAM_PID" "push button" OK "$E2E_STEP_SECONDS" \
            || e2e_fail "the failure box did not come up"
        sleep 0.5  # drawn a moment after the accessibility tree has it
        wl_shot failure-box
        wl_press OK
    fi
done
wl_expect_exit 0
e2e_expect_bytes "$E2E_FILES/in.txt+" ';a b\r\n\r\n'

# The dialog and the box are attached to the window for the compositor to place (WAYLAND_DEBUG
# shows the protocol): each names the main window's toplevel as its parent.
toplevel_titled() {  # TITLE: the ids of the toplevels given that title
    grep -o "xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$E2E_WORK/program.log" | sed 's/\..*//' | sort -u
}
main=$(toplevel_titled "$E2E_MAIN_TITLE")
[[ $main == xdg_toplevel@+([0-9]) ]] || e2e_fail "no one toplevel of the main window in the protocol: $main"
for title in "$E2E_DIALOG_TITLE" "$E2E_BOX_TITLE"; do
    toplevels=$(toplevel_titled "$title")
    [[ -n $toplevels ]] || e2e_fail "no toplevel titled $title in the protocol"
    for toplevel in $toplevels; do
        grep -qF "$toplevel.set_parent($main)" "$E2E_WORK/program.log" \
            || e2e_fail "$title ($toplevel) does not name the main window ($main) as its parent"
    done
done
