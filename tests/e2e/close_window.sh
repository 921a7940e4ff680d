#!/bin/bash
# Closing the main window as a person does, by the close box (the window manager's
# WM_DELETE_WINDOW request), ends the program with exit code 0 and converts nothing; Esc
# before that does nothing at all. Closing after a failed run ends it with 0 as well.
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin close_window 45 "$@"

close_case() {  # FAIL_A_RUN_FIRST(yes|no)
    e2e_start_program
    if [[ $1 == yes ]]; then
        e2e_choose_file "$E2E_FILES/missing.txt" Return
        e2e_keys_to_main Tab Return
        e2e_dismiss_failure_box failure-box
    fi
    e2e_keys_to_main Escape
    sleep 0.5
    e2e_expect_running
    e2e_close_main_window
    e2e_expect_exit 0
    e2e_expect_no_file "$E2E_FILES/+"
}

close_case no
close_case yes
