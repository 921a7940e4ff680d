#!/bin/bash
# Standard input that works against the run. Started as "zamena < +", the run must not empty
# "+", its own input. Started from a pipe past a file-size limit, the first run fails part way and
# the retry must fail too, leaving an empty "+", rather than convert what the first run left.
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin hostile_standard_input 60 "$@"

printf 'precious  line\n' >"$E2E_FILES/+"
e2e_run_program <"$E2E_FILES/+" &
e2e_wait_for_start
e2e_keys_to_main Tab Return
e2e_dismiss_failure_box input-is-the-output-box
e2e_expect_bytes "$E2E_FILES/+" 'precious  line\n'
e2e_close_main_window
e2e_expect_exit 0

rm -f "$E2E_FILES/+"
for line in $(seq 400); do printf '# line %d  with  spaces\n' "$line"; done >"$E2E_WORK/input"
E2E_LIMITS=--fsize=1000 e2e_start_program_piped "$E2E_WORK/input"
e2e_keys_to_main Tab Return
e2e_dismiss_failure_box file-too-large-box
[[ $(stat -c %s "$E2E_FILES/+") == 896 ]] || e2e_fail "the failed run left $(stat -c %s "$E2E_FILES/+") bytes, not 7 whole blocks"
e2e_keys_to_main Return
e2e_dismiss_failure_box pipe-already-read-box
e2e_expect_bytes "$E2E_FILES/+" ''
e2e_close_main_window
e2e_expect_exit 0
