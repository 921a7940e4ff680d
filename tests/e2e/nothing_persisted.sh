#!/bin/bash
# The program keeps nothing: after a session in which the file dialog was cancelled, a run
# failed and another converted, its home and XDG folders, empty at start, are still empty (the
# file dialog would keep its history there), and the only file it wrote is its output.
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin nothing_persisted 60 "$@"

printf 'a  b\n' >"$E2E_FILES/in.txt"
e2e_start_program
e2e_cancel_file_dialog Return
e2e_choose_file "$E2E_FILES/missing.txt" Return
e2e_keys_to_main Tab Return
e2e_dismiss_failure_box file-not-found-box
e2e_choose_file "$E2E_FILES/in.txt" shift+Tab Return
e2e_keys_to_main Tab Return
e2e_expect_exit 0  # checks the home as well
e2e_expect_bytes "$E2E_FILES/in.txt+" 'a b\r\n\r\n'
written=$(cd "$E2E_FILES" && find . -mindepth 1 | sort | tr '\n' ' ')
[[ $written == './in.txt ./in.txt+ ' ]] || e2e_fail "the files folder holds $written"
