#!/bin/bash
# The Windows program under Wine, driven as a person drives it: choosing a file by typing its
# Windows path into the system's open dialog and converting it writes the chosen path with "+"
# appended, holding exactly the converted bytes, and the program exits with 0. One fresh
# program per row; the rows cover the paths and contents where the window, the dialog and the
# files meet, in the Russian code page 1251, also a name whose letters it lacks.
source "$(dirname "$0")/wine_lib.sh"
wine_begin convert_chosen_file 150 "$@"

LONG_LINE=$(printf 'x%.0s' {1..200})  # longer than one 128-byte output block

# Converts FILE (under the files folder) holding INPUT; OLD_OUTPUT, unless "-", is what an
# earlier output held, which the run must empty. INPUT, OLD_OUTPUT and EXPECTED are printf
# formats.
convert_case() {  # FILE INPUT OLD_OUTPUT EXPECTED
    local input="$E2E_FILES/$1"
    # shellcheck disable=SC2059
    printf "$2" >"$input"
    # shellcheck disable=SC2059
    [[ $3 == - ]] || printf "$3" >"$input+"
    e2e_start_program
    e2e_choose_file "$(wine_path "$input")" Return  # "Выбор файла" has the focus at start
    e2e_keys_to_main Tab Return                     # "Заменить"
    e2e_expect_exit 0
    e2e_expect_bytes "$input+" "$4"
}

#            file            input                          old output         expected output
convert_case in.txt          'a  b\r\n# c\n;/x'             -                  'a b\r\n\r\n;c\r\n\r\n/x\r\n\r\n'
convert_case empty.txt       ''                             'older, longer\n'  '\r\n'
# Cyrillic and spaces in the path (code page 1251 on the Windows side); bytes outside ASCII
# pass through unchanged, as 1251 has no lead bytes.
convert_case 'мой файл.txt'  '\xe9\xff  \x81#\n\xd0\xbc'    -                  '\xe9\xff \x81;\r\n\r\n\xd0\xbc\r\n\r\n'
# "&" in the path, a name that already ends in "+", a NUL that cuts its line, a byte 26 that
# ends the input.
convert_case 'R&D+'          "$LONG_LINE\\nA\\0B\\r\\nC\\x1aD\\n"  -            "$LONG_LINE\\r\\n\\r\\nA\\r\\n\\r\\nC\\r\\n\\r\\n"
# Greek letters, which 1251 lacks: the dialog returns the name whole, the label shows it (the
# window widened to hold the whole path in the picture "greek-name") and the output is the same
# name with "+".
greek="$E2E_FILES/Αρχείο σημειώσεων.txt"
printf 'a  b\n#c' >"$greek"
e2e_start_program
e2e_choose_file "$(wine_path "$greek")" Return
xdotool windowmove "$E2E_MAIN" 40 122 windowsize "$E2E_MAIN" 1200 160 || e2e_fail "the window could not be widened"
wine_window_picture "$E2E_SHOTS/$E2E_NAME-greek-name.png"
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$greek+" 'a b\r\n\r\n;c\r\n\r\n'
