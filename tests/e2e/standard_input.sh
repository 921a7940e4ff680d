#!/bin/bash
# With no file chosen, "Заменить" converts the standard input into the file "+" in the current
# folder and ends the program with 0, whether the file dialog was never opened or was opened
# and cancelled. Started with the standard input closed, the run fails instead (the failure box)
# before it makes "+", and the window stays open; it must never read the window system's
# connection.
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin standard_input 45 "$@"

printf 'x  y\n# z' >"$E2E_WORK/input"

stdin_case() {  # CANCEL_DIALOG_FIRST(yes|no)
    rm -f "$E2E_FILES/+"
    e2e_start_program_piped "$E2E_WORK/input"
    [[ $1 == no ]] || e2e_cancel_file_dialog Return
    e2e_keys_to_main Tab Return
    e2e_expect_exit 0
    e2e_expect_bytes "$E2E_FILES/+" 'x y\r\n\r\n;z\r\n\r\n'
}

stdin_case no
stdin_case yes

rm -f "$E2E_FILES/+"
e2e_start_program_without_input
e2e_keys_to_main Tab Return
e2e_dismiss_failure_box closed-input-box
e2e_expect_running
e2e_expect_no_file "$E2E_FILES/+"
e2e_close_main_window
e2e_expect_exit 0
