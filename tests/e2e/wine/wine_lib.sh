# The end-to-end steps of e2e_lib.sh for the Windows program, zamena.exe, run by Wine on the
# test's own virtual display. Only what differs from the Linux program is here: how the program
# is started (through Wine, in a locale that gives Wine its code page), the Windows form of a
# path that the dialog takes, which windows count (Wine's application window has no size), how
# the path is put into the dialog (by a Windows program of the tests' own), and how the
# text of a failure box is read (Wine's trace of the box as it draws it).
#
# The Wine prefix is the one the test command made for the Windows unit tests (WINEPREFIX, set
# by CTest); one wineserver is kept up for the whole test, its output sent away, since Wine's
# background processes keep the first caller's output open.

E2E_LOCALE="${E2E_LOCALE:-ru_RU.UTF-8}"  # gives Wine the code page 1251, and Russian texts
E2E_DIALOG_TITLE="${E2E_DIALOG_TITLE:-Открыть}"  # Wine's own text, in the locale's language
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"

wine_begin() {  # NAME BUDGET_SECONDS PROGRAM DIALOG_FIELD_HELPER SHOTS_FOLDER
    WINE_DIALOG_FIELD=$4
    e2e_begin "$1" "$2" "$3" - "$5"
    [[ -n ${WINEPREFIX:-} ]] || e2e_fail "WINEPREFIX is not set"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    [[ -d $WINEPREFIX ]] || wineboot --init </dev/null >/dev/null 2>&1 \
        || e2e_fail "the Wine prefix $WINEPREFIX could not be made"
    wineserver -p </dev/null >/dev/null 2>&1 || true  # one may run already: that one is kept
    wine cmd /c exit </dev/null >/dev/null 2>&1 || e2e_fail "Wine does not start"
    # As on a person's desktop; without a window manager Wine also waits seconds for every
    # window it takes down.
    e2e_start_window_manager
}

# The path as the Windows program sees a Linux path: on drive Z:, with backslashes.
wine_path() {  # LINUX_PATH
    local path=${1//\//\\}
    echo "Z:$path"
}

# WINE_START, when set, starts the program through Wine's "start" with these options (/max,
# /min), which hands it the show request a Windows shortcut would: the program path is then
# given as a Linux one (/unix), and "start /wait" ends with the program's exit code.
WINE_START=()

# WINE_DESKTOP, when set ("NAME,WIDTHxHEIGHT"), runs the program and the tests' Windows programs
# in a Wine virtual desktop of that size, a screen of its own: Wine takes the screen's size from
# the display its desktop process began on, which is the test command's. "explorer /desktop"
# ends when the program it started has ended, with exit code 0.
WINE_DESKTOP=""

wine_run() {  # PROGRAM ARGUMENT...
    wine ${WINE_DESKTOP:+explorer "/desktop=$WINE_DESKTOP"} "$@"
}

e2e_run_program() {
    cd "$E2E_FILES"
    local start=()
    ((${#WINE_START[@]} == 0)) || start=(start /wait "${WINE_START[@]}" /unix)
    exec env -u LANGUAGE LC_ALL="$E2E_LOCALE" WINEDEBUG=+msgbox "${E2E_PROGRAM_ENV[@]}" \
        wine ${WINE_DESKTOP:+explorer "/desktop=$WINE_DESKTOP"} "${start[@]}" "$E2E_PROGRAM" \
        >"$E2E_WORK/program.log" 2>&1
}

# The application window carries the application title too, at zero size: only a window with
# a size is one to act on.
e2e_window_usable() {  # WINDOW
    local width
    width=$(xwininfo -id "$1" 2>/dev/null | awk '/^ *Width:/ { print $NF }')
    [[ -n $width ]] && ((width > 1))
}

# The path is handed to the open-file dialog's name field, not typed: Wine takes typed keys in
# the keyboard group it chooses for the locale (a "Z" arrives as "Я" beside a Russian layout),
# and its name field cannot be selected whole to be typed over. A Windows program of the tests'
# own sets the field and reads it back (the field is no X window of its own, and Wine's clipboard
# is on the display its desktop process started on); the test then confirms with Return.
e2e_enter_text() {  # TEXT
    local attempt said=""
    for attempt in 1 2 3; do
        wine_dialog_field set "$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')" \
            && said=$(wine_dialog_field get) && [[ $said == "$1" ]] && return 0
        echo "handed over '$1', the field holds '$said': handing it over again" >&2
    done
    e2e_fail "the dialog's name field holds '$said', not '$1'"
}

wine_dialog_field() {  # get | set HEX
    wine_run "$WINE_DIALOG_FIELD" "$@" </dev/null 2>>"$E2E_WORK/field.log"
}

# In a virtual desktop Wine's windows are no X windows of their own to focus: the desktop takes
# the focus and hands the keys to the window that is active in it, the one that came up last.
e2e_focus() {  # WINDOW
    local target=$1
    [[ -z $WINE_DESKTOP ]] || e2e_wait_window target "${WINE_DESKTOP%%,*} - Wine desktop"
    e2e_limit_step
    local deadline=$((SECONDS + E2E_LIMIT))
    until xdotool windowfocus "$target" 2>/dev/null && [[ $(xdotool getwindowfocus 2>/dev/null) == "$target" ]]; do
        ((SECONDS < deadline)) || e2e_fail "window $target did not take the focus"
        sleep 0.1
    done
}

# The program ends with its window manager's close request as a person gives it: Alt+F4.
e2e_close_main_window() {
    e2e_keys_to_main alt+F4
}

# What the system holds of the main window, as a Windows program of the tests' reads it
# (window_state.cpp, E2E_WINDOW_STATE, set by CTest): "rect LEFT TOP RIGHT BOTTOM" (the outer
# frame), "work LEFT TOP RIGHT BOTTOM" (its monitor's work area) and "text TEXT" lines.
wine_window_state() {
    local state
    state=$(wine_run "$E2E_WINDOW_STATE" "$E2E_MAIN_TITLE" </dev/null 2>>"$E2E_WORK/state.log") \
        || e2e_fail "the main window's state could not be read: $(tail -n 1 "$E2E_WORK/state.log")"
    tr -d '\r' <<<"$state"
}

# The four numbers of the main window's LINE ("rect" or "work") in wine_window_state.
wine_window_numbers() {  # rect | work
    wine_window_state | sed -n "s/^$1 //p"
}

# Saves a picture of the main window's client area as FILE once it is drawn whole: when two
# pictures taken one after the other are alike.
wine_window_picture() {  # FILE
    local previous="$E2E_WORK/picture.png" differing
    import -window "$E2E_MAIN" "$previous" || e2e_fail "no picture of the main window"
    for _ in {1..20}; do
        sleep 0.2
        import -window "$E2E_MAIN" "$1" || e2e_fail "no picture of the main window"
        differing=$(compare -metric AE "$previous" "$1" null: 2>&1) || true
        [[ $differing == 0 ]] && return 0
        cp "$1" "$previous"
    done
    e2e_fail "the main window is still being drawn"
}

# Wine keeps its own files in the prefix, not in the home: nothing to check there.
e2e_expect_home_empty() { :; }

# The messages of the failure boxes shown so far, one a line, as Wine drew them (non-ASCII
# characters as \xNNNN).
wine_box_messages() {
    sed -n 's/.*msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$E2E_WORK/program.log"
}

# Waits for the failure box, checks that it is the Nth one and says MESSAGE, and presses OK.
wine_dismiss_failure_box() {  # SHOT_NAME N MESSAGE
    e2e_dismiss_failure_box "$1"
    local said
    said=$(wine_box_messages | sed -n "$2p")
    [[ $said == "$3" ]] || e2e_fail "failure box $2 said '$said', expected '$3'"
}

# Reads a registry key with Wine's reg into WINE_REG_OUTPUT; the exit code is reg's, 0 when the
# key is there. Reg says why it failed ("reg: Unable to find the specified registry key"); a
# failure with no word at all is Wine's own, which on a busy machine now and then cannot start
# a program, and reg is started again.
wine_reg_read() {  # KEY
    local code
    for _ in 1 2 3; do
        code=0
        WINE_REG_OUTPUT=$(wine reg query "$1" </dev/null 2>/dev/null) || code=$?
        if ((code == 0)) || [[ -n $WINE_REG_OUTPUT ]]; then
            return "$code"
        fi
    done
    e2e_fail "Wine could not start reg to read $1"
}

# Whether a registry key is there (Wine's reg prints an empty key as an empty line).
wine_reg_exists() {  # KEY
    wine_reg_read "$1"
}

# A registry key's values as Wine's reg prints them, one "NAME TYPE DATA" a line; nothing when
# the key is missing.
wine_reg_query() {  # KEY
    wine_reg_read "$1" || return 0
    tr -d '\r' <<<"$WINE_REG_OUTPUT"
}

# The data of the value NAME in what wine_reg_query printed.
wine_reg_value() {  # QUERY_OUTPUT NAME
    awk -v name="$2" '$1 == name { sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, ""); print }' <<<"$1"
}

# The Linux path of a path in the prefix's drive C:.
wine_drive_c() {  # WINDOWS_PATH_AFTER_C:\
    local path=${1//\\//}
    echo "$WINEPREFIX/drive_c/$path"
}

# Fails unless the program file has no debug sections.
wine_expect_stripped() {  # FILE
    local sections
    sections=$(x86_64-w64-mingw32-objdump -h "$1" | grep -c '\.debug' || true)
    ((sections == 0)) || e2e_fail "$1 carries $sections debug sections"
}
