# The steps that the end-to-end tests of the Windows installer share: where an installation
# lives, what a whole one is (the folder, the one shortcut, the one entry in "Apps & features"
# with its values), how the installer and the entry's uninstaller are run and waited for, and
# how an installer's page is read. A test script sources wine_lib.sh, then this file, and calls
# installer_begin; whatever a failed test leaves installed is taken away at its end, so that the
# next test finds a prefix without zamena.

readonly UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\zamena'
readonly UNINSTALL_KEYS='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
readonly DEFAULT_FOLDER='C:\Program Files\zamena'

# The tests' Windows programs that read a file's version block, hold a file open and read and
# fill an installer's pages come from CTest: E2E_VERSION_BLOCK, E2E_HOLD_FILE, E2E_WINDOW_CONTROLS.
installer_begin() {  # NAME BUDGET PROGRAM DIALOG_FIELD SHOTS INSTALLER
    wine_begin "$1" "$2" "$3" "$4" "$5"
    INSTALLER=$6
    MENU_FOLDER=$(wine_drive_c 'ProgramData\Microsoft\Windows\Start Menu\Programs')
    SHORTCUT="$MENU_FOLDER/zamena.lnk"
    TEMP_FOLDER=$(wine_drive_c "users\\$(id -un)\\Temp")
    DOCUMENTS=$(wine_drive_c "users\\$(id -un)\\Documents")
    VERSION=$(basename "$INSTALLER")
    VERSION=${VERSION#zamena-}
    VERSION=${VERSION%-win64.exe}
    [[ -f $INSTALLER ]] || e2e_fail "there is no installer $INSTALLER (scripts/build-windows.sh makes it)"
    [[ ! $E2E_PROGRAM -nt $INSTALLER ]] || e2e_fail "the installer is older than zamena.exe: run cpack in the build folder"
    ! wine_reg_exists "$UNINSTALL_KEY" && [[ ! -e $(wine_linux_path "$DEFAULT_FOLDER") ]] \
        || e2e_fail "zamena is installed in $WINEPREFIX already"
    MENU_BEFORE=$(ls -A "$MENU_FOLDER")
    e2e_at_end installer_clean_up
}

# The Linux path of a path on drive C: of the prefix.
wine_linux_path() {  # WINDOWS_PATH
    [[ $1 == [Cc]:\\* ]] || e2e_fail "$1 is not on drive C:"
    wine_drive_c "${1:3}"
}

# The ids of the processes of this prefix whose command line matches PATTERN (pgrep's).
wine_processes() {  # PATTERN
    local pid
    for pid in $(pgrep -f -- "$1"); do
        tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
    done
    return 0
}

# The process of the program started from the shortcut: Wine shows a Windows program's command
# line as the Windows one, "C:\...\zamena.exe"; the tests' own shells name Linux paths.
readonly PROGRAM_PROCESS='^[A-Z]:\\.*\\zamena\.exe'
program_process() {
    wine_processes "$PROGRAM_PROCESS" | head -n 1
}

# The installer, run in the locale's language with ARGUMENTS; its exit code is the function's.
run_installer() {  # LOCALE ARGUMENT...
    local locale=$1
    shift
    env -u LANGUAGE LC_ALL="$locale" timeout 60 wine "$INSTALLER" "$@" </dev/null >>"$E2E_WORK/installer.log" 2>&1
}

# The folder that the entry's uninstaller is in, as Windows writes it, or nothing.
installed_folder() {
    local command
    command=$(wine_reg_value "$(wine_reg_query "$UNINSTALL_KEY")" UninstallString)
    command=${command#\"}
    command=${command%\"}
    [[ -n $command ]] && echo "${command%\\*}"
    return 0
}

# The entry's uninstaller with /S, as "Apps & features" starts it: it hands over to a copy of
# itself in the user's Temp and ends at once; the copy is waited for.
uninstall_silently() {
    local folder
    folder=$(installed_folder)
    [[ -n $folder ]] || e2e_fail "the uninstall entry names no uninstaller"
    wine "$folder\\Uninstall.exe" /S </dev/null >/dev/null 2>&1 || e2e_fail "the uninstaller did not start"
    e2e_poll "the uninstaller to end" uninstaller_ended
}

# The uninstaller's copy of itself, "C:\...\Temp\~nsuA.tmp\Un.exe", is looked for anywhere in
# a command line: a process Wine has only begun to start shows its loader's first.
uninstaller_ended() {
    [[ -z $(wine_processes '\\~nsu[^\\]*\.tmp\\') ]]
}

# No entry, no folder, no shortcut, nothing in the Start menu that was not there before.
installation_gone() {  # FOLDER
    ! wine_reg_exists "$UNINSTALL_KEY" && [[ ! -e $(wine_linux_path "$1") && ! -e $SHORTCUT ]] \
        && [[ $(ls -A "$MENU_FOLDER") == "$MENU_BEFORE" ]]
}

# Whatever a failed test left: the program started from the shortcut, the installation.
installer_clean_up() {
    local pid folder
    for pid in $(wine_processes "$PROGRAM_PROCESS"); do
        kill "$pid" 2>/dev/null || true
    done
    folder=$(installed_folder)
    if [[ -n $folder ]]; then
        wine "$folder\\Uninstall.exe" /S </dev/null >/dev/null 2>&1 || true
        for _ in {1..200}; do
            uninstaller_ended && break
            sleep 0.1
        done
        rm -rf "$(wine_linux_path "$folder")"
    fi
    rm -rf "$(wine_linux_path "$DEFAULT_FOLDER")"
    wine reg delete "$UNINSTALL_KEY" /f </dev/null >/dev/null 2>&1 || true
    rm -f "$SHORTCUT"
}

# A whole installation in FOLDER: the stripped zamena.exe and the uninstaller alone; the
# shortcut zamena.lnk, the only one the installer adds to the Start menu; one entry in "Apps &
# features" with its values, the product named zamena there as in the program's version block.
expect_installed_in() {  # WINDOWS_FOLDER
    local folder=$1 files entry size
    local linux_folder
    linux_folder=$(wine_linux_path "$folder")
    files=$(ls -A "$linux_folder" 2>/dev/null | tr '\n' ' ')
    [[ $files == 'Uninstall.exe zamena.exe ' ]] || e2e_fail "$folder holds '$files', not the program and its uninstaller"
    wine_expect_stripped "$linux_folder/zamena.exe"
    [[ -f $SHORTCUT ]] || e2e_fail "no Start-menu shortcut zamena.lnk"
    local added
    added=$(comm -13 <(echo "$MENU_BEFORE") <(ls -A "$MENU_FOLDER") | tr '\n' ' ')
    [[ $added == 'zamena.lnk ' ]] || e2e_fail "the Start menu got '$added', not the one shortcut zamena.lnk"

    local names
    names=$(wine reg query "$UNINSTALL_KEYS" /s </dev/null 2>/dev/null | tr -d '\r' \
        | awk '$1 == "DisplayName" && $3 == "zamena"' | wc -l)
    ((names == 1)) || e2e_fail "$names entries in \"Apps & features\" are named zamena"
    local product
    product=$(version_value "$linux_folder/zamena.exe" 041904e3 ProductName)
    [[ $product == zamena ]] || e2e_fail "the program's version block names the product '$product', not zamena"
    entry=$(wine_reg_query "$UNINSTALL_KEY")
    expect_entry_value "$entry" DisplayName REG_SZ zamena
    expect_entry_value "$entry" DisplayVersion REG_SZ "$VERSION"
    expect_entry_value "$entry" Publisher REG_SZ 'zamena developers'
    expect_entry_value "$entry" DisplayIcon REG_SZ "$folder\\zamena.exe"
    expect_entry_value "$entry" InstallLocation REG_SZ "$folder"
    expect_entry_value "$entry" UninstallString REG_SZ "\"$folder\\Uninstall.exe\""
    expect_entry_value "$entry" QuietUninstallString REG_SZ "\"$folder\\Uninstall.exe\" /S"
    expect_entry_value "$entry" NoModify REG_DWORD 0x1
    expect_entry_value "$entry" NoRepair REG_DWORD 0x1
    # In KiB, as "Apps & features" reads it: the folder's two files.
    size=$(du -cb "$linux_folder"/* | awk 'END { print $1 }')
    local estimated
    estimated=$(awk '$1 == "EstimatedSize" && $2 == "REG_DWORD" { print $3 }' <<<"$entry")
    [[ -n $estimated ]] && ((estimated >= size / 1024 && estimated <= (size + 1023) / 1024)) \
        || e2e_fail "the entry's EstimatedSize is '$estimated' KiB, the folder holds $size bytes"
}

expect_entry_value() {  # ENTRY NAME TYPE DATA
    local line
    line=$(awk -v name="$2" '$1 == name { sub(/^ */, ""); print }' <<<"$1")
    [[ $line =~ ^$2\ +$3\ +(.*)$ && ${BASH_REMATCH[1]} == "$4" ]] \
        || e2e_fail "the uninstall entry has '$line', expected $2 $3 '$4'"
}

# One string of a program file's version block, in the language and code page given ("041904e3").
version_value() {  # FILE LANGUAGE NAME
    local block
    block=$(version_block "$1") || e2e_fail "$1 has no version block"
    sed -n "s/^$2 $3=//p" <<<"$block"
}

version_block() {  # FILE [LOCALE]
    env -u LANGUAGE LC_ALL="${2:-$E2E_LOCALE}" wine "$E2E_VERSION_BLOCK" "$(wine_path "$1")" </dev/null 2>>"$E2E_WORK/helpers.log" \
        | tr -d '\r'
}

# The program started from the Start-menu shortcut, as a person starts it, with its main window up.
start_program_from_shortcut() {
    E2E_PROGRAM=$SHORTCUT
    WINE_START=(/b)
    e2e_start_program
}

# The controls' texts of the visible windows titled TITLE, "ID TEXT" a line (the texts' "&"
# marks taken out).
window_texts() {  # TITLE
    wine "$E2E_WINDOW_CONTROLS" list "$(hex "$1")" </dev/null 2>>"$E2E_WORK/helpers.log" | tr -d '\r' | tr -d '&'
}

hex() {  # TEXT
    printf '%s' "$1" | od -An -tx1 | tr -d ' \n'
}

# Whether a window titled TITLE shows TEXT in its control ID.
window_shows() {  # TITLE ID TEXT
    window_texts "$1" | grep -qxF "$2 $3"
}

# Starts the installer or an uninstaller (COMMAND...) in the locale's language and waits for its
# window, titled TITLE; INSTALLER_WINDOW names it.
start_installer_window() {  # LOCALE TITLE COMMAND...
    local locale=$1 title=$2
    shift 2
    (env -u LANGUAGE LC_ALL="$locale" wine "$@" </dev/null >>"$E2E_WORK/installer.log" 2>&1 &)
    INSTALLER_TITLE=$title
    e2e_wait_window INSTALLER_WINDOW "$title"
}

# Waits for the installer's page whose button (the one Return presses) says BUTTON, the text
# without its "&".
wait_for_page() {  # BUTTON
    e2e_poll "the page with the button '$1'" window_shows "$INSTALLER_TITLE" 1 "$1"
}

# Waits for the installer's page whose button (the one Return presses) says BUTTON, checks that
# the window's title is the installer's whole and that no text names the tool that made it,
# photographs it and presses Return.
next_page() {  # BUTTON SHOT_NAME
    wait_for_page "$1"
    local title
    title=$(e2e_window_title "$INSTALLER_WINDOW")
    [[ $title == "$INSTALLER_TITLE" ]] || e2e_fail "the page with '$1' is titled '$title', not '$INSTALLER_TITLE'"
    ! window_texts "$INSTALLER_TITLE" | grep -i 'nullsoft\|nsis' \
        || e2e_fail "the page with '$1' names the tool that made the installer"
    e2e_shot "$2" "$INSTALLER_WINDOW"
    e2e_focus "$INSTALLER_WINDOW"
    e2e_keys Return
}

# Waits for the box that says MESSAGE over the installer's window, photographs it and leaves
# its id in INSTALLER_BOX.
wait_for_box() {  # MESSAGE SHOT_NAME
    e2e_poll "the box '$1'" installer_box_up "$1"
    e2e_shot "$2" "$INSTALLER_BOX"
}

installer_box_up() {  # MESSAGE
    window_texts "$INSTALLER_TITLE" | grep -qxF "65535 $1" || return 1
    local window
    for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        if [[ $window != "$INSTALLER_WINDOW" && $(e2e_window_title "$window") == "$INSTALLER_TITLE" ]]; then
            INSTALLER_BOX=$window
            return 0
        fi
    done
    return 1
}

# Presses Return, the default button, in the box that INSTALLER_BOX names, and waits for it to go.
press_box_default() {
    e2e_focus "$INSTALLER_BOX"
    e2e_keys Return
    e2e_wait_window_gone "$INSTALLER_BOX"
}

