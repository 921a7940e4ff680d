#!/bin/bash
# The Windows installer and uninstaller when the installed zamena.exe cannot be removed, as
# Windows refuses while another program (a virus scanner, a backup) holds it open: the entry's
# silent uninstaller keeps the entry and the files; a silent install into another folder, whose
# first step is that uninstaller run in its folder, ends with exit code 2 and leaves the
# installed copy as it was and the other folder untouched; the entry's uninstaller, run by a
# person in English, says which file is in use and, once it is free, goes on when asked to and
# takes all of it away.
#
# Arguments: the build's zamena.exe, the tests' dialog-field program, the screenshot folder, the installer.
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/installer_lib.sh"
installer_begin installer_file_in_use 150 "$@"
readonly OTHER_FOLDER='C:\Apps\zamena'
e2e_at_end "rm -rf '$(wine_linux_path 'C:\Apps')'"

run_installer en_US.UTF-8 /S || e2e_fail "the silent install ended with exit code $?"
expect_installed_in "$DEFAULT_FOLDER"

# Holds the program file until hold_release; the holder says "held" once it has it.
wine "$E2E_HOLD_FILE" "$DEFAULT_FOLDER\\zamena.exe" "$(wine_path "$E2E_WORK/release")" </dev/null >"$E2E_WORK/held" 2>&1 &
holder=$!
e2e_at_end "touch '$E2E_WORK/release'"
e2e_poll "the program file to be held" grep -q held "$E2E_WORK/held"
hold_release() {
    touch "$E2E_WORK/release"
    e2e_poll "the program file to be let go" holder_ended
}
holder_ended() {
    ! e2e_is_running "$holder"
}

uninstall_silently
expect_installed_in "$DEFAULT_FOLDER"

code=0
run_installer en_US.UTF-8 /S "/D=$OTHER_FOLDER" || code=$?
((code == 2)) || e2e_fail "the install into another folder ended with exit code $code, the old copy not removed, expected 2"
expect_installed_in "$DEFAULT_FOLDER"
[[ ! -e $(wine_linux_path "$OTHER_FOLDER") ]] || e2e_fail "the installer wrote $OTHER_FOLDER without removing the old copy"

start_installer_window en_US.UTF-8 'zamena Uninstall' "$(wine_linux_path "$DEFAULT_FOLDER\\Uninstall.exe")"
next_page Uninstall en-uninstall
wait_for_box "$DEFAULT_FOLDER\\zamena.exe cannot be removed: a program is using it. Close that program, then press Retry." \
    en-file-in-use
wine_reg_exists "$UNINSTALL_KEY" || e2e_fail "the uninstaller removed the entry before the program file"
hold_release
press_box_default
next_page Finish en-uninstalled
e2e_wait_window_gone "$INSTALLER_WINDOW"
e2e_poll "the uninstaller to end" uninstaller_ended
installation_gone "$DEFAULT_FOLDER" || e2e_fail "the uninstaller left $(ls -A "$(wine_linux_path "$DEFAULT_FOLDER")" 2>&1)"
