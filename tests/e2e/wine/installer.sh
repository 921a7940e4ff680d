#!/bin/bash
# The Windows installer, as a Windows user meets it: zamena-VERSION-win64.exe installed with /S
# puts the stripped zamena.exe in Program Files\zamena, a shortcut in the Start menu and an entry
# in "Apps & features" (HKLM ...\Uninstall\zamena) with its name, version, publisher, icon and
# uninstaller; the program started from the shortcut converts a file chosen in its window; and
# the uninstaller that entry names, run with /S, takes all of it away: no file, no registry key,
# and after the next restart not even the uninstaller's copy of itself in the user's Temp.
#
# Arguments: the build's zamena.exe, the tests' dialog-field program, the screenshot folder, the installer.
source "$(dirname "$0")/wine_lib.sh"
wine_begin installer 200 "$1" "$2" "$3"
INSTALLER=$4

readonly UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\zamena'
readonly VENDOR_KEY='HKLM\Software\zamena developers'
PROGRAM_FOLDER=$(wine_drive_c 'Program Files\zamena')
MENU_FOLDER=$(wine_drive_c 'ProgramData\Microsoft\Windows\Start Menu\Programs\zamena')
TEMP_FOLDER=$(wine_drive_c "users\\$(id -un)\\Temp")
readonly PROGRAM_FOLDER MENU_FOLDER TEMP_FOLDER

[[ -f $INSTALLER ]] || e2e_fail "there is no installer $INSTALLER (scripts/build-windows.sh makes it)"
[[ ! $E2E_PROGRAM -nt $INSTALLER ]] || e2e_fail "the installer is older than zamena.exe: run cpack in the build folder"
version=$(basename "$INSTALLER")
version=${version#zamena-}
version=${version%-win64.exe}
! wine_reg_exists "$UNINSTALL_KEY" && ! wine_reg_exists "$VENDOR_KEY" && [[ ! -e $PROGRAM_FOLDER ]] \
    || e2e_fail "zamena is installed in $WINEPREFIX already"

uninstall() {
    local command
    command=$(wine_reg_value "$(wine_reg_query "$UNINSTALL_KEY")" UninstallString)
    command=${command#\"}
    command=${command%\"}
    [[ -n $command ]] || return 1
    wine "$command" /S </dev/null >/dev/null 2>&1
    # The uninstaller goes on as a copy of itself in Temp, after the one started has ended.
    e2e_poll "the uninstaller to finish" installation_gone
}
installation_gone() {
    [[ ! -e $PROGRAM_FOLDER ]] && ! wine_reg_exists "$UNINSTALL_KEY" && ! wine_reg_exists "$VENDOR_KEY"
}
e2e_at_end 'installation_gone || uninstall'
mkdir -p "$TEMP_FOLDER"
temp_before=$(ls -A "$TEMP_FOLDER")

timeout 60 wine "$INSTALLER" /S </dev/null >/dev/null 2>&1 || e2e_fail "the silent install ended with exit code $?"
[[ -f $PROGRAM_FOLDER/zamena.exe ]] || e2e_fail "no zamena.exe in Program Files\\zamena"
wine_expect_stripped "$PROGRAM_FOLDER/zamena.exe"
[[ -f $MENU_FOLDER/zamena.lnk ]] || e2e_fail "no Start-menu shortcut zamena.lnk"

entry=$(wine_reg_query "$UNINSTALL_KEY")
expect_value() {  # NAME DATA
    local data
    data=$(wine_reg_value "$entry" "$1")
    [[ $data == "$2" ]] || e2e_fail "the uninstall entry's $1 is '$data', expected '$2'"
}
expect_value DisplayName zamena
expect_value DisplayVersion "$version"
expect_value Publisher 'zamena developers'
expect_value DisplayIcon 'C:\Program Files\zamena\zamena.exe'
expect_value UninstallString '"C:\Program Files\zamena\Uninstall.exe"'

# Started from the Start-menu shortcut, as a person starts it.
E2E_PROGRAM="$MENU_FOLDER/zamena.lnk"
WINE_START=(/b)
printf 'a  b\r\n# c\n' >"$E2E_FILES/notes.txt"
e2e_start_program
e2e_choose_file "$(wine_path "$E2E_FILES/notes.txt")" Return
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$E2E_FILES/notes.txt+" 'a b\r\n\r\n;c\r\n\r\n'

uninstall || e2e_fail "the uninstall entry names no uninstaller"
[[ ! -e $MENU_FOLDER ]] || e2e_fail "the uninstaller left the Start-menu folder: $(ls -A "$MENU_FOLDER")"
# What Windows deletes at the next restart: the uninstaller's copy and its folder.
wineboot --restart </dev/null >/dev/null 2>&1
left=$(comm -13 <(echo "$temp_before") <(ls -A "$TEMP_FOLDER"))
[[ -z $left ]] || e2e_fail "after a restart the user's Temp still holds $(echo $left)"
