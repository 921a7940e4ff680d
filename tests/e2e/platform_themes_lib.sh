# Shared by the platform theme tests: one session of a user on a desktop whose platform theme
# Qt picks (GNOME's, gtk3; the desktop portal's, xdgdesktopportal; none), in a fresh home and
# runtime folder: the file dialog cancelled, a missing file chosen and its failure box
# dismissed, then a file converted. Afterwards the home is empty and the runtime folder holds
# only what the desktop's own services had made there before the program started; nothing on
# standard error speaks of dconf (GTK's settings store). The dialog is Qt's own under every
# theme and has a title, in the user's language. The tests source this after e2e_lib.sh.

# Skips the test (exit code 77) unless the Debian package is installed.
themes_need_package() {  # PACKAGE WHY
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" && return 0
    echo "SKIP: the package $1 is not installed ($2)"
    exit 77
}

# The program's environment as the program has it, for a session bus started for the same user.
themes_user_env() {
    echo HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_CACHE_HOME="$E2E_HOME/.cache" \
        XDG_DATA_HOME="$E2E_HOME/.local/share" XDG_STATE_HOME="$E2E_HOME/.local/state" \
        XDG_RUNTIME_DIR="$E2E_WORK/runtime"
}

themes_fresh_user() {
    rm -rf "$E2E_HOME" "$E2E_WORK/runtime"
    mkdir -p "$E2E_HOME" "$E2E_WORK/runtime"
    chmod 700 "$E2E_WORK/runtime"
}

themes_listing() {  # FOLDER
    (cd "$1" && find . -mindepth 1 | sort)
}

# One session under the settings given (VARIABLE=VALUE ...). THEMES_BEFORE names what the
# runtime folder may hold: what the desktop's services made there before the program started.
themes_session() {  # NAME SETTING...
    local name=$1 runtime
    shift
    echo "session: $name"
    printf '# a  b\n' >"$E2E_FILES/in.txt"
    rm -f "$E2E_FILES/in.txt+"
    E2E_PROGRAM_ENV=("$@")
    e2e_start_program
    e2e_cancel_file_dialog Return
    e2e_choose_file "$E2E_FILES/missing.txt" Return
    e2e_keys_to_main Tab Return
    e2e_dismiss_failure_box "$name-failure-box"
    e2e_choose_file "$E2E_FILES/in.txt" shift+Tab Return
    e2e_keys_to_main Tab Return
    e2e_expect_exit 0  # checks that the home is empty
    e2e_expect_bytes "$E2E_FILES/in.txt+" ';a b\r\n\r\n'
    runtime=$(themes_listing "$E2E_WORK/runtime")
    [[ $runtime == "${THEMES_BEFORE:-}" ]] \
        || e2e_fail "$name: the runtime folder holds $(echo $runtime), before the program: $(echo ${THEMES_BEFORE:-nothing})"
    ! grep -qi dconf "$E2E_WORK/program.log" \
        || e2e_fail "$name: the program spoke of dconf: $(grep -i -m 1 dconf "$E2E_WORK/program.log")"
}
