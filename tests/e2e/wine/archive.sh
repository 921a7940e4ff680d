#!/bin/bash
# The zip for Windows users, zamena-VERSION-win64.zip: it unpacks to zamena.exe alone, without
# debug sections, which runs from wherever it was unpacked and converts a file chosen in its
# window.
#
# Arguments: the build's zamena.exe, the tests' dialog-field program, the screenshot folder, the zip.
source "$(dirname "$0")/wine_lib.sh"
wine_begin archive 120 "$1" "$2" "$3"
ARCHIVE=$4

[[ -f $ARCHIVE ]] || e2e_fail "there is no zip $ARCHIVE (scripts/build-windows.sh makes it)"
[[ ! $E2E_PROGRAM -nt $ARCHIVE ]] || e2e_fail "the zip is older than zamena.exe: run cpack in the build folder"
unpacked="$E2E_WORK/unpacked"
mkdir "$unpacked"
unzip -q "$ARCHIVE" -d "$unpacked" || e2e_fail "the zip does not unpack"
contents=$(cd "$unpacked" && find . -mindepth 1 | sort)
[[ $contents == ./zamena.exe ]] || e2e_fail "the zip holds $(echo $contents), not just zamena.exe"
wine_expect_stripped "$unpacked/zamena.exe"

E2E_PROGRAM="$unpacked/zamena.exe"
printf 'x  #y\n' >"$E2E_FILES/in.txt"
e2e_start_program
e2e_choose_file "$(wine_path "$E2E_FILES/in.txt")" Return
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$E2E_FILES/in.txt+" 'x ;y\r\n\r\n'
