#!/bin/bash
# The locale's ANSI code page decides the lead bytes: under Wine a Japanese locale gives 932
# and a Chinese GBK one 936, where a lead byte and the byte after it are one character that no
# rule touches. The same file converts differently there than in 1251, where no byte leads.
source "$(dirname "$0")/wine_lib.sh"
wine_begin lead_bytes 120 "$@"

input="$E2E_FILES/in.txt"
lead_case() {  # LOCALE DIALOG_TITLE EXPECTED
    printf '\xe9\xff  \x81#\n\x81  a\n' >"$input"
    rm -f "$input+"
    E2E_LOCALE=$1
    E2E_DIALOG_TITLE=$2  # Wine's own texts follow the locale
    e2e_start_program
    e2e_choose_file "$(wine_path "$input")" Return
    e2e_keys_to_main Tab Return
    e2e_expect_exit 0
    e2e_expect_bytes "$input+" "$3"
}

#         locale        dialog   expected
lead_case ja_JP.UTF-8   開く     '\xe9\xff \x81#\r\n\r\n\x81  a\r\n\r\n'
lead_case zh_CN.gbk     打开     '\xe9\xff \x81#\r\n\r\n\x81  a\r\n\r\n'
lead_case ru_RU.cp1251  Открыть  '\xe9\xff \x81;\r\n\r\n\x81 a\r\n\r\n'
