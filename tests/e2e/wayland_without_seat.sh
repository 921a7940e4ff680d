#!/bin/bash
# Natively on a Wayland compositor that offers no seat (weston's headless backend: no keyboard,
# no pointer, as a kiosk may have), the program neither crashes in the open dialog's name field
# nor anywhere else: a missing file chosen brings the failure box, the right one is converted,
# and the program ends with exit code 0, leaving its home and runtime folder empty; the dialog
# and the box name the window as their parent. weston has no list of its windows to ask, so
# only the accessibility tree and the protocol show them. Qt's text input, which crashes there,
# is never bound: natively, nor after su, where weston's XWayland refuses root and Qt, given
# X11 first, goes on to Wayland. See wayland_lib.sh.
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

# The protocol shows whether Qt took the compositor's text input, which crashes in the first
# line edit drawn on a compositor without a seat.
expect_no_text_input() {  # WHEN
    ! grep -q 'bind(.*"zwp_text_input_manager' "$E2E_WORK/program.log" \
        || e2e_fail "$1, Qt took the compositor's text input"
}
expect_no_text_input natively

# Regression: after su the user's XWayland refuses root, and the program, which offers Qt X11
# first and Wayland second, kept the text input on when Qt went on to Wayland.
if (($(id -u) == 0)); then
    (
        cd "$E2E_FILES"
        exec env -u QT_QPA_PLATFORM -u QT_IM_MODULE LC_ALL=C.UTF-8 HOME="$E2E_HOME" \
            XDG_RUNTIME_DIR="$E2E_WORK/runtime" WAYLAND_DISPLAY="$WL_SOCKET" DISPLAY="$WL_X_DISPLAY" \
            WAYLAND_DEBUG=1 "$E2E_PROGRAM"
    ) </dev/null >"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    e2e_poll "the main window to come up on Wayland" grep -q "xdg_toplevel@[0-9]*\.set_title(\"$E2E_MAIN_TITLE\")" \
        "$E2E_WORK/program.log"
    expect_no_text_input "after XWayland refused root"
    e2e_stop "$E2E_PROGRAM_PID"
    E2E_PROGRAM_PID=""
fi
