#!/bin/bash
# The Windows installer as a person goes through it, in Russian and then in English: each page
# is photographed and titled with the installer's title whole. Installed once in Russian, then
# run again in English while the program runs, with another folder chosen: it offers the
# installed copy's folder, asks to close the program when it is about to install, goes on once
# the program has been closed, and leaves one copy, in the new folder, with one entry and one
# shortcut. The entry's uninstaller, in Russian, then takes all of it away.
#
# Arguments: the build's zamena.exe, the tests' dialog-field program, the screenshot folder, the installer.
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/installer_lib.sh"
installer_begin installer_pages 200 "$@"
readonly OTHER_FOLDER='C:\Apps\zamena'
e2e_at_end "rm -rf '$(wine_linux_path 'C:\Apps')'"

start_installer_window ru_RU.UTF-8 'Установка zamena' "$INSTALLER"
next_page 'Далее >' ru-welcome
next_page 'Принимаю' ru-licence
wait_for_page 'Установить'
window_shows "$INSTALLER_TITLE" 1019 "$DEFAULT_FOLDER" || e2e_fail "the folder offered is not $DEFAULT_FOLDER"
next_page 'Установить' ru-folder
next_page 'Готово' ru-finished
e2e_wait_window_gone "$INSTALLER_WINDOW"
expect_installed_in "$DEFAULT_FOLDER"

start_program_from_shortcut
start_installer_window en_US.UTF-8 'zamena Setup' "$INSTALLER"
next_page 'Next >' en-welcome
next_page 'I Agree' en-licence
wait_for_page Install
window_shows "$INSTALLER_TITLE" 1019 "$DEFAULT_FOLDER" || e2e_fail "over an installed copy the folder offered is not its $DEFAULT_FOLDER"
wine "$E2E_WINDOW_CONTROLS" set "$(hex "$INSTALLER_TITLE")" 1019 "$(hex "$OTHER_FOLDER")" </dev/null \
    || e2e_fail "the folder field did not take $OTHER_FOLDER"
window_shows "$INSTALLER_TITLE" 1019 "$OTHER_FOLDER" || e2e_fail "the folder field does not hold $OTHER_FOLDER"
next_page Install en-other-folder
wait_for_box 'zamena is running. Close it, then press Retry.' en-program-running
[[ -e $(wine_linux_path "$DEFAULT_FOLDER\\zamena.exe") && ! -e $(wine_linux_path "$OTHER_FOLDER") ]] \
    || e2e_fail "the installer changed files while the program ran"
e2e_close_main_window
e2e_expect_exit 0
press_box_default
next_page Finish en-finished
e2e_wait_window_gone "$INSTALLER_WINDOW"
expect_installed_in "$OTHER_FOLDER"
[[ ! -e $(wine_linux_path "$DEFAULT_FOLDER") ]] || e2e_fail "the first copy stays in $DEFAULT_FOLDER"

start_installer_window ru_RU.UTF-8 'Удаление zamena' "$(wine_linux_path "$OTHER_FOLDER\\Uninstall.exe")"
next_page 'Удалить' ru-uninstall
next_page 'Готово' ru-uninstalled
e2e_wait_window_gone "$INSTALLER_WINDOW"
e2e_poll "the uninstaller to end" uninstaller_ended
installation_gone "$OTHER_FOLDER" || e2e_fail "the uninstaller left $(ls -A "$(wine_linux_path "$OTHER_FOLDER")" 2>&1)"
[[ -z $(ls -A "$(wine_linux_path 'C:\Apps')") ]] || e2e_fail "the uninstaller left $(ls -A "$(wine_linux_path 'C:\Apps')")"
