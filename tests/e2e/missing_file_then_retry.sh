#!/bin/bash
# A run on a file that does not exist fails with the failure box (captioned with the
# application title), creates no output, and after OK the window stays open: choosing an
# existing file and converting it then works.
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin missing_file_then_retry 45 "$@"

printf '# a  b\n' >"$E2E_FILES/in.txt"
e2e_start_program
e2e_choose_file "$E2E_FILES/missing.txt" Return
e2e_keys_to_main Tab Return
e2e_dismiss_failure_box file-not-found-box
e2e_expect_no_file "$E2E_FILES/missing.txt+"
e2e_shot main-window-after-failure

e2e_choose_file "$E2E_FILES/in.txt" shift+Tab Return  # the focus went back to "Заменить"
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$E2E_FILES/in.txt+" ';a b\r\n\r\n'
