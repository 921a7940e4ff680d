#!/bin/bash
# Failures under Wine end in the failure box, captioned with the application title and saying
# what the Linux program says, and leave the window open for another run: a file that does not
# exist ("File not found."), then an output that is the input itself through a hard link, which
# Windows refuses as a sharing violation ("I/O error 32.") without touching the input. Once the
# link is gone, "Заменить" converts the same file.
source "$(dirname "$0")/wine_lib.sh"
wine_begin failure_then_retry 90 "$@"

input="$E2E_FILES/in.txt"
printf '#  a\n' >"$input"
e2e_start_program
e2e_choose_file "$(wine_path "$E2E_FILES/missing.txt")" Return
e2e_keys_to_main Tab Return
wine_dismiss_failure_box file-not-found-box 1 "File not found."
e2e_expect_no_file "$E2E_FILES/missing.txt+"

ln "$input" "$input+"
e2e_choose_file "$(wine_path "$input")" shift+Tab Return  # the focus went back to "Заменить"
e2e_keys_to_main Tab Return
wine_dismiss_failure_box sharing-violation-box 2 "I/O error 32."
e2e_expect_bytes "$input" '#  a\n'

rm "$input+"
e2e_keys_to_main space  # "Заменить" kept the focus; Space presses it as well as Enter
e2e_expect_exit 0
e2e_expect_bytes "$input+" ';a\r\n\r\n'
