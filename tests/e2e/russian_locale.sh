#!/bin/bash
# In a Russian locale Qt's own texts are Russian: the file dialog is titled "Открыть" and
# speaks Russian, and so do the buttons of the failure box. The program's own texts (the
# captions of the window, the failure messages) stay as they are. A file chosen in the Russian
# dialog converts as in any other locale.
E2E_DIALOG_TITLE="Открыть"
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin russian_locale 60 "$@"

locale -a | grep -qx 'ru_RU.utf8' || e2e_fail "the locale ru_RU.UTF-8 is missing (scripts/install-deps.sh makes it)"
E2E_PROGRAM_ENV=(LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 LANGUAGE=)
e2e_start_window_manager

printf '#  a\n' >"$E2E_FILES/файл.txt"
e2e_start_program
e2e_choose_file "$E2E_FILES/missing.txt" Return  # waits for the dialog by its Russian title
e2e_keys_to_main Tab Return
e2e_dismiss_failure_box russian-failure-box
e2e_choose_file "$E2E_FILES/файл.txt" shift+Tab Return
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$E2E_FILES/файл.txt+" ';a\r\n\r\n'
