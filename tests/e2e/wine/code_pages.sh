#!/bin/bash
# The window's own texts in the ANSI code pages of other Windows users: an English Windows
# (1252), which has no Cyrillic letters, and a Japanese one (932), where they are double-byte
# text. The texts reach the system whole as UTF-16, read back from the window by a Windows
# program of the tests' (window_state.cpp), and in 1252 the window looks exactly as in the
# Russian code page (1251), where they were right before: its picture is compared pixel for
# pixel. The Japanese picture is kept to be looked at, not compared: there Wine gives the
# window's font the Japanese character set, which takes a CJK font where one is installed.
source "$(dirname "$0")/wine_lib.sh"
wine_begin code_pages 100 "$@"

readonly EXPECTED_TEXTS=$'text Form1\ntext Выбор файла\ntext Заменить'

texts_case() {  # LOCALE CODE_PAGE
    E2E_LOCALE=$1
    e2e_start_program
    local texts
    texts=$(wine_window_state | grep '^text ' || true)
    [[ $texts == "$EXPECTED_TEXTS" ]] || e2e_fail "in code page $2 the window holds the texts '$texts'"
    wine_window_picture "$E2E_SHOTS/$E2E_NAME-window-in-$2.png"
    e2e_close_main_window
    e2e_expect_exit 0
}

#          locale        code page
texts_case ru_RU.UTF-8   1251
texts_case C.UTF-8       1252
texts_case ja_JP.UTF-8   932
differing=$(compare -metric AE "$E2E_SHOTS/$E2E_NAME-window-in-1251.png" "$E2E_SHOTS/$E2E_NAME-window-in-1252.png" \
    null: 2>&1) || true
[[ $differing == 0 ]] || e2e_fail "in code page 1252 the window looks otherwise than in 1251: $differing pixels differ"
