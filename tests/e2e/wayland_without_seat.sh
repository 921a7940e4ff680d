#!/bin/bash
# Natively on a Wayland compositor that offers no seat (weston's headless backend: no keyboard,
# no pointer, as a kiosk may have), the program neither crashes in the open dialog's name field
# nor anywhere else: a missing file chosen brings the failure box, the right one is converted,
# and the program ends with exit code 0, leaving its home and runtime folder empty. weston has no
# list of its windows to ask, so only the accessibility tree shows them. See wayland_lib.sh.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
WL_COMPOSITOR=weston
e2e_begin wayland_without_seat 40 "$@"

printf '# a  b\n' >"$E2E_FILES/in.txt"
wl_start_program native
for path in "$E2E_FILES/missing.txt" "$E2E_FILES/in.txt"; do
    wl_press "Выбор файла"
    wl_as_user "${WL_READER[@]}" fill "$E2E_PROGRAM_PID" "$path" "$E2E_STEP_SECONDS" \
        || e2e_fail "could not fill the dialog's name field"
    wl_press "$E2E_DIALOG_TITLE"
    wl_press "Заменить"
    [[ $path == */missing.txt ]] && wl_press OK  # the failure box's
done
wl_expect_exit 0
e2e_expect_bytes "$E2E_FILES/in.txt+" ';a b\r\n\r\n'
