#!/bin/bash
# The Windows installer, as an administrator's script meets it, with /S throughout:
# zamena-VERSION-win64.exe installs the stripped zamena.exe in Program Files\zamena with one
# shortcut in the Start menu and one entry in "Apps & features" with all its values; the setup
# file carries a version block in English and in Russian, with the product named as in the entry
# and in the program's block. The program started from the shortcut runs in the user's
# documents folder and converts a file chosen in its window; while it runs, neither the entry's
# uninstaller nor the installer touches it, and the installer says so by its exit code. Then
# the uninstaller takes all of it away: no file, no registry key, and after the next restart
# not even the uninstaller's copy of itself in the user's Temp, which the uninstaller that was
# stopped leaves neither.
#
# Arguments: the build's zamena.exe, the tests' dialog-field program, the screenshot folder, the installer.
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/installer_lib.sh"
installer_begin installer 200 "$@"

expect_version_block() {  # LOCALE LANGUAGE
    local block
    block=$(version_block "$INSTALLER" "$1") || e2e_fail "the installer has no version block"
    local line
    for line in "fixed FileVersion=$VERSION.0.0" "fixed ProductVersion=$VERSION.0.0" "$2 ProductName=zamena" \
        "$2 ProductVersion=$VERSION" "$2 FileVersion=$VERSION" "$2 CompanyName=zamena developers"; do
        grep -qxF "$line" <<<"$block" || e2e_fail "the installer's version block under $1 lacks '$line': $block"
    done
    grep -q "^$2 FileDescription=.*zamena" <<<"$block" && grep -q "^$2 LegalCopyright=.*MIT" <<<"$block" \
        || e2e_fail "the installer's version block under $1 has no description or copyright: $block"
}
expect_version_block en_US.UTF-8 040904e4
expect_version_block ru_RU.UTF-8 041904e3

# What is in the user's Temp, each with its time, since an uninstaller may reuse the name of a
# folder left there. A restart first takes away what earlier tests' uninstallers left to be
# deleted then.
temp_contents() {
    (cd "$TEMP_FOLDER" && find . -mindepth 1 -maxdepth 1 -printf '%f %T@\n' | sort)
}
wineboot --restart </dev/null >/dev/null 2>&1
mkdir -p "$TEMP_FOLDER"
temp_before=$(temp_contents)
# What Windows deletes at the next restart: the uninstaller's copy and its folder.
expect_temp_clean_after_restart() {
    wineboot --restart </dev/null >/dev/null 2>&1
    local left
    left=$(comm -13 <(echo "$temp_before") <(temp_contents) | cut -d' ' -f1)
    [[ -z $left ]] || e2e_fail "after a restart the user's Temp still holds $(echo $left)"
}

run_installer "$E2E_LOCALE" /S || e2e_fail "the silent install ended with exit code $?"
expect_installed_in "$DEFAULT_FOLDER"
program_file=$(wine_linux_path "$DEFAULT_FOLDER\\zamena.exe")

printf 'a  b\r\n# c\n' >"$E2E_FILES/notes.txt"
start_program_from_shortcut
pid=$(program_process)
[[ -n $pid ]] || e2e_fail "no zamena.exe runs after the shortcut was started"
[[ $(readlink -f "/proc/$pid/cwd") == "$(readlink -f "$DOCUMENTS")" ]] \
    || e2e_fail "the program started from the shortcut runs in $(readlink -f "/proc/$pid/cwd"), not in the user's documents"

# While the program runs, the uninstaller and the installer leave it as it is, and say so.
uninstall_silently
expect_installed_in "$DEFAULT_FOLDER"
expect_temp_clean_after_restart
touch -d '2001-01-01' "$program_file"
code=0
run_installer "$E2E_LOCALE" /S || code=$?
((code == 2)) || e2e_fail "the silent install over the running program ended with exit code $code, expected 2"
[[ $(stat -c %Y "$program_file") == "$(date -d 2001-01-01 +%s)" ]] || e2e_fail "the installer replaced the running program"
expect_installed_in "$DEFAULT_FOLDER"

e2e_choose_file "$(wine_path "$E2E_FILES/notes.txt")" Return
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$E2E_FILES/notes.txt+" 'a b\r\n\r\n;c\r\n\r\n'

uninstall_silently
installation_gone "$DEFAULT_FOLDER" || e2e_fail "the uninstaller left: $(ls -A "$(wine_linux_path "$DEFAULT_FOLDER")" 2>&1) $(wine_reg_query "$UNINSTALL_KEY")"
expect_temp_clean_after_restart
