#!/bin/bash
# A run whose output cannot be written (the output name leads to a full device) fails with
# the failure box; once the cause is gone, pressing "Заменить" again converts the same file.
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin failed_write_then_retry 45 "$@"

LONG_LINE=$(printf 'y%.0s' {1..300})  # the run fails while writing, not only when closing
input="$E2E_FILES/in.txt"
printf 'a  b\n%s\n' "$LONG_LINE" >"$input"
ln -s /dev/full "$input+"
e2e_start_program
e2e_choose_file "$input" Return
e2e_keys_to_main Tab Return
e2e_dismiss_failure_box disk-full-box

rm "$input+"
e2e_keys_to_main space  # "Заменить" kept the focus; Space presses it as well as Enter
e2e_expect_exit 0
e2e_expect_bytes "$input+" "a b\\r\\n\\r\\n$LONG_LINE\\r\\n\\r\\n"
