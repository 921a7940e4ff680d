# Shared steps of the end-to-end tests. Each test runs the real program on a virtual display of
# its own (Xvfb), in a temp folder of its own, and drives it with xdotool from the keyboard, as
# a person would. Everything started here is stopped here; every wait is bounded by the step
# limit and by the test's time budget, and a failure ends the test with a screenshot and the
# program's output instead of a hang. The scenarios themselves (what to press, what to expect)
# live in the test scripts, not here.
#
# A test script sources this file and calls e2e_begin with its name, its time budget in seconds
# and the three arguments CTest passes: the program, the window-close helper and the folder for
# screenshots. A script may set E2E_SCREEN first for a screen of another size (and
# E2E_DIALOG_TITLE for the file dialog's title in another language), and fill
# E2E_PROGRAM_ENV after e2e_begin with settings of the desktop the program starts on.
#
# The program gets a home and XDG folders of its own, empty at start; when it has ended they
# must still be empty: a run leaves no file behind but its output.

set -euo pipefail

readonly E2E_SCREEN="${E2E_SCREEN:-1600x1024x24}"
# Both bound a hang, never a wait: a passing test takes no longer for them. On a machine busy
# with other work (a load of 8 to 15 on two cores) a test takes two to three times what it takes
# on an idle one, so a script's budget, its time on an idle machine with room to spare, is
# multiplied by E2E_BUSY_FACTOR.
readonly E2E_STEP_SECONDS=30  # the longest one window may take to come up or go away
readonly E2E_BUSY_FACTOR=3
readonly E2E_SETTLE_SECONDS=0.5  # keys sent sooner after a modal window closed may get lost
readonly E2E_MAIN_TITLE="Form1"
# Both may be set again between runs of the program: the dialog's title is the toolkit's own
# text, in the locale's language; the failure box is captioned with the application title.
E2E_DIALOG_TITLE="${E2E_DIALOG_TITLE:-Open}"
E2E_BOX_TITLE="zamena"

e2e_begin() {  # NAME BUDGET_SECONDS PROGRAM CLOSE_HELPER SHOTS_FOLDER
    E2E_NAME=$1
    E2E_BUDGET=$(($2 * E2E_BUSY_FACTOR))
    E2E_PROGRAM=$3
    E2E_CLOSE_HELPER=$4
    E2E_SHOTS=$5
    E2E_XVFB_PID=""
    E2E_WM_PID=""
    E2E_BUS_PID=""
    E2E_PROGRAM_PID=""
    E2E_PROGRAM_ENV=()
    E2E_END_STEPS=()
    E2E_MAIN=""
    E2E_SHOT_COUNT=0
    SECONDS=0
    unset DISPLAY  # only the display started here may be driven or photographed
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/zamena-e2e-$E2E_NAME.XXXXXX")
    E2E_FILES="$E2E_WORK/files"  # the program's current folder and the home of the test files
    E2E_HOME="$E2E_WORK/home"  # the program's home, with its XDG folders inside
    mkdir -p "$E2E_FILES" "$E2E_HOME" "$E2E_WORK/runtime" "$E2E_SHOTS"
    chmod 700 "$E2E_WORK/runtime"
    rm -f "$E2E_SHOTS/$E2E_NAME"-*.png
    trap e2e_end EXIT
    trap 'e2e_fail "interrupted"' INT TERM
    e2e_start_display
}

e2e_start_display() {
    rm -f "$E2E_WORK/display"  # see e2e_start_session_bus
    Xvfb -displayfd 3 -screen 0 "$E2E_SCREEN" -nolisten tcp -noreset \
        3>"$E2E_WORK/display" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_poll "the virtual display to start" grep -qs '^[0-9]' "$E2E_WORK/display"
    DISPLAY=":$(head -n 1 "$E2E_WORK/display")"
    export DISPLAY
    # With Cyrillic in the keymap xdotool types it with ordinary keys. Otherwise it rebinds a
    # spare key for each such letter and binds it back straight away, and when the machine is
    # busy the program reads the key after that and the letter is lost.
    setxkbmap -layout us,ru || e2e_fail "setxkbmap could not add the Cyrillic layout"
}

# Runs COMMAND (a line of shell) when the test ends, however it ends, once the program is stopped.
e2e_at_end() {  # COMMAND
    E2E_END_STEPS+=("$1")
}

# Stops whatever is still running and removes the temp folder, keeping the test's exit code.
e2e_end() {
    local status=$? step
    trap - EXIT INT TERM
    e2e_stop "$E2E_PROGRAM_PID"
    for step in "${E2E_END_STEPS[@]}"; do
        eval "$step" || echo "the end step '$step' failed" >&2
    done
    e2e_stop "$E2E_WM_PID"
    e2e_stop "$E2E_BUS_PID"
    e2e_stop "$E2E_XVFB_PID"
    rm -rf "$E2E_WORK"
    exit "$status"
}

e2e_stop() {  # PID
    [[ -n $1 ]] || return 0
    kill -TERM "$1" 2>/dev/null || return 0
    for _ in {1..40}; do
        e2e_is_running "$1" || break
        sleep 0.05
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

e2e_fail() {  # MESSAGE
    echo "FAIL [$E2E_NAME after ${SECONDS}s]: $1" >&2
    if [[ -n ${DISPLAY:-} ]]; then
        import -window root "$E2E_SHOTS/$E2E_NAME-failure.png" 2>/dev/null \
            && echo "screenshot: $E2E_SHOTS/$E2E_NAME-failure.png" >&2
    fi
    if [[ -s $E2E_WORK/program.log ]]; then
        echo "--- program output ---" >&2
        tail -n 30 "$E2E_WORK/program.log" >&2
    fi
    exit 1
}

e2e_limit_step() {  # sets E2E_LIMIT to what the next wait may take: the step limit or what is left
    local left=$((E2E_BUDGET - SECONDS))
    ((left > 0)) || e2e_fail "the time budget of ${E2E_BUDGET}s is used up"
    E2E_LIMIT=$((left < E2E_STEP_SECONDS ? left : E2E_STEP_SECONDS))
}

e2e_poll() {  # WHAT COMMAND...: runs COMMAND until it succeeds, within the step limit
    local what=$1
    shift
    e2e_limit_step
    local deadline=$((SECONDS + E2E_LIMIT))
    until "$@"; do
        ((SECONDS < deadline)) || e2e_fail "timed out waiting for $what"
        sleep 0.05
    done
}

# Runs COMMAND until it succeeds, for at most SECONDS or the step limit; unlike e2e_poll it does
# not fail: the check after it says what was seen.
e2e_wait_until() {  # SECONDS COMMAND...
    local limit=$1
    shift
    e2e_limit_step
    ((limit < E2E_LIMIT)) || limit=$E2E_LIMIT
    local deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < deadline)) || return 0
        sleep 0.05
    done
}

e2e_is_running() {  # PID: alive and not yet a zombie waiting to be reaped
    local state
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ $state != Z ]]
}

# Starts a window manager, as on a person's desktop: frames with title bars, placement, focus.
# It keeps its own files in a home of its own, apart from the program's.
e2e_start_window_manager() {
    mkdir -p "$E2E_WORK/wm-home"
    HOME="$E2E_WORK/wm-home" XDG_CONFIG_HOME="$E2E_WORK/wm-home/.config" \
        XDG_CACHE_HOME="$E2E_WORK/wm-home/.cache" openbox --sm-disable >"$E2E_WORK/wm.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_poll "the window manager to start" e2e_window_manager_running
}

e2e_window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts a D-Bus session bus of the test's own, for the screen reader's tree (AT-SPI), with
# the settings given (VARIABLE=VALUE ...) in its environment. The address file goes first: the
# background shell truncates it only when it gets to run, and on a busy machine the poll
# below could otherwise read the address of a bus started and stopped before this one.
e2e_start_session_bus() {
    rm -f "$E2E_WORK/bus"
    env "$@" dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$E2E_WORK/bus" >"$E2E_WORK/bus.log" 2>&1 &
    E2E_BUS_PID=$!
    e2e_poll "the session bus to start" grep -q . "$E2E_WORK/bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_WORK/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# Starts the program in the files folder with an environment of its own: no desktop theme
# (which could bring a native file dialog that xdotool cannot type into), a UTF-8 locale, and
# an empty home and XDG folders of its own, then whatever E2E_PROGRAM_ENV adds. Its standard
# input is empty. Waits for the main window and gives it the focus.
e2e_start_program() {
    e2e_run_program </dev/null &
    e2e_wait_for_start
}

# The same, with the bytes of INPUT_FILE coming through a pipe into the standard input, as
# from another program; the reading side must cope with a pipe, not only with a file.
e2e_start_program_piped() {  # INPUT_FILE
    # shellcheck disable=SC2002  # the pipe is the point
    cat "$1" | e2e_run_program &
    e2e_wait_for_start
}

# The same, started with the standard input closed, as a launcher may start it.
e2e_start_program_without_input() {
    e2e_run_program <&- &
    e2e_wait_for_start
}

e2e_run_program() {
    cd "$E2E_FILES"
    exec env -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u QT_STYLE_OVERRIDE \
        QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 HOME="$E2E_HOME" \
        XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_CACHE_HOME="$E2E_HOME/.cache" \
        XDG_DATA_HOME="$E2E_HOME/.local/share" XDG_STATE_HOME="$E2E_HOME/.local/state" \
        XDG_RUNTIME_DIR="$E2E_WORK/runtime" "${E2E_PROGRAM_ENV[@]}" \
        ${E2E_LIMITS:+prlimit $E2E_LIMITS --} "$E2E_PROGRAM" >"$E2E_WORK/program.log" 2>&1
}

e2e_wait_for_start() {
    E2E_PROGRAM_PID=$!
    e2e_wait_window E2E_MAIN "$E2E_MAIN_TITLE"
    e2e_focus "$E2E_MAIN"
    e2e_shot main-window
}

# Closes the main window the way a window manager does when the user clicks its close box.
e2e_close_main_window() {
    "$E2E_CLOSE_HELPER" "$E2E_MAIN" || e2e_fail "the close request could not be sent"
}

# Stores the id of the visible window titled TITLE. Titles are compared as the window gives them
# in _NET_WM_NAME, always UTF-8: the older WM_NAME, which xdotool's own match reads, is in the
# encoding of the program's locale and does not match a UTF-8 title in a legacy locale (cp1251,
# Shift JIS, GBK).
e2e_wait_window() {  # VARIABLE TITLE
    local found=""
    e2e_limit_step
    local deadline=$((SECONDS + E2E_LIMIT))
    until found=$(e2e_find_window "$2") && [[ -n $found ]]; do
        ((SECONDS < deadline)) || e2e_fail "no window titled '$2' came up"
        sleep 0.05
    done
    printf -v "$1" '%s' "$found"
}

# Prints the id of a visible window whose title is TITLE, or nothing. Every visible window with a
# name or a class is looked at, so none is missed for a title that xdotool cannot decode.
e2e_find_window() {  # TITLE
    local window
    for window in $(xdotool search --onlyvisible . 2>/dev/null); do
        if [[ $(e2e_window_title "$window") == "$1" ]] && e2e_window_usable "$window"; then
            echo "$window"
            return 0
        fi
    done
    return 0
}

# The window's title as UTF-8: xdotool reads _NET_WM_NAME first and hands over its bytes as
# they are.
e2e_window_title() {  # WINDOW
    xdotool getwindowname "$1" 2>/dev/null
}

e2e_window_usable() {  # WINDOW: a window the test can act on (the Wine tests add a size)
    :
}

# Whether WINDOW is off the screen: unmapped, or gone altogether. Asked of the window itself, so
# that neither its title nor the locale play a part.
e2e_window_hidden() {  # WINDOW
    ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

e2e_wait_window_gone() {  # WINDOW
    e2e_poll "window $1 to go away" e2e_window_hidden "$1"
}

e2e_focus() {  # WINDOW: without a window manager keys go nowhere until a window has the focus
    e2e_limit_step
    timeout "$E2E_LIMIT" xdotool windowfocus --sync "$1" \
        || e2e_fail "window $1 did not take the focus"
}

e2e_keys() {  # KEY...
    xdotool key --delay 100 "$@"
}

e2e_type() {  # TEXT
    xdotool type --delay 30 "$1"
}

# Types TEXT over whatever the focused field holds, then reads the field back and types it
# again until it holds TEXT: on a busy machine a typed key can be lost or arrive changed, and
# confirming would then choose another file. Keys already sent are still taken in order, so a
# read that comes too early is read again until the field stops changing.
e2e_enter_text() {  # TEXT
    local attempt said=""
    for attempt in 1 2 3 4 5; do
        e2e_keys ctrl+a
        e2e_type "$1"
        said=$(e2e_settled_field_text "$1")
        [[ $said == "$1" ]] && return 0
        echo "typed '$1', the field holds '$said': typing it again" >&2
    done
    e2e_fail "the field holds '$said' after typing '$1' $attempt times"
}

# What the focused field holds once it holds EXPECTED or two reads in a row agree.
e2e_settled_field_text() {  # EXPECTED
    local said previous=$'\x01' reads=0
    while :; do
        said=$(e2e_field_text) || said=$'\x02'
        reads=$((reads + 1))
        if [[ $said == "$1" || $said == "$previous" ]] || ((reads >= 20)); then
            printf '%s' "$said"
            return 0
        fi
        previous=$said
        sleep 0.2
    done
}

# The text of the focused field: it is selected and copied, and the clipboard read with xclip.
# A marker put in the clipboard first tells a copy that has not yet happened from one that has.
e2e_field_text() {
    local marker="e2e-marker-$RANDOM$RANDOM" said
    printf '%s' "$marker" | xclip -selection clipboard -i >/dev/null 2>&1 || return 1
    e2e_keys ctrl+a ctrl+c
    for _ in {1..40}; do
        said=$(xclip -selection clipboard -o 2>/dev/null) || said=$marker
        if [[ $said != "$marker" ]]; then
            printf '%s' "$said"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Photographs the screen as it is now, or only WINDOW with its frame, numbered in the order
# taken; E2E_LAST_SHOT names the file.
e2e_shot() {  # STEP_NAME [WINDOW]
    E2E_SHOT_COUNT=$((E2E_SHOT_COUNT + 1))
    local file
    file=$(printf '%s/%s-%02d-%s.png' "$E2E_SHOTS" "$E2E_NAME" "$E2E_SHOT_COUNT" "$1")
    if [[ -n ${2:-} ]]; then
        import -frame -window "$2" "$file" || e2e_fail "screenshot '$1' failed"
    else
        import -window root "$file" || e2e_fail "screenshot '$1' failed"
    fi
    E2E_LAST_SHOT=$file
}

# The colour of the pixel at X,Y of a PNG as "R,G,B", 0 to 255 each.
e2e_pixel() {  # FILE X Y
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# Whether some pixel of WINDOW, as it is on the screen now, is of the colour HEX ("0000FF").
e2e_window_shows_colour() {  # WINDOW HEX
    import -window "$1" png:- 2>/dev/null | convert png:- -format %c histogram:info: 2>/dev/null \
        | grep -qi "#$2"
}

# The outer frame of a window on the screen, title bar and borders included, as "X Y W H".
# (xdotool's getwindowgeometry counts a window manager's frame twice, xwininfo does not.)
e2e_outer_geometry() {  # WINDOW
    local info x y width height extents left=0 right=0 top=0 bottom=0
    info=$(xwininfo -id "$1")
    x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    width=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    height=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$' || true)
    if [[ $extents == *,*,*,* ]]; then
        IFS=', ' read -r left right top bottom <<<"$extents"
    fi
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Gives the main window the focus back after a modal window closed, then sends the keys.
e2e_keys_to_main() {  # KEY...
    sleep "$E2E_SETTLE_SECONDS"
    e2e_focus "$E2E_MAIN"
    e2e_keys "$@"
}

# Chooses PATH in the file dialog: KEYS press "Выбор файла" from wherever the focus is, the
# path is typed over whatever the name field holds and read back, and Return confirms it.
e2e_choose_file() {  # PATH KEY...
    local path=$1 dialog
    shift
    e2e_keys_to_main "$@"
    e2e_wait_window dialog "$E2E_DIALOG_TITLE"
    e2e_focus "$dialog"
    e2e_enter_text "$path"
    e2e_shot file-typed
    e2e_keys Return
    e2e_wait_window_gone "$dialog"
    e2e_shot file-chosen
}

# Opens the file dialog with KEYS and leaves it with Esc, choosing nothing. A dialog that has
# just come up may not take the key yet: Esc is pressed again while it stays, which is safe, as
# Esc in the main window does nothing.
e2e_cancel_file_dialog() {  # KEY...
    local dialog
    e2e_keys_to_main "$@"
    e2e_wait_window dialog "$E2E_DIALOG_TITLE"
    for _ in {1..5}; do
        e2e_window_hidden "$dialog" && return 0
        e2e_focus "$dialog"
        e2e_keys Escape
        e2e_wait_until 2 e2e_window_hidden "$dialog"
    done
    e2e_wait_window_gone "$dialog"
}

# Waits for the failure box, photographs it, presses OK with Return and checks that the box
# went and the program goes on with its main window open.
e2e_dismiss_failure_box() {  # SHOT_NAME
    local box
    e2e_wait_window box "$E2E_BOX_TITLE"
    e2e_focus "$box"
    e2e_shot "$1"
    e2e_keys Return
    e2e_wait_window_gone "$box"
    e2e_expect_running
}

e2e_expect_running() {
    e2e_is_running "$E2E_PROGRAM_PID" || e2e_fail "the program ended; it should still run"
    ! e2e_window_hidden "$E2E_MAIN" || e2e_fail "the main window is gone"
}

e2e_program_ended() {
    ! e2e_is_running "$E2E_PROGRAM_PID"
}

# Waits for the program to end, then checks its exit code, that its window went with it and
# that it left nothing in its home.
e2e_expect_exit() {  # CODE
    local code=0
    e2e_poll "the program to end" e2e_program_ended
    wait "$E2E_PROGRAM_PID" || code=$?
    E2E_PROGRAM_PID=""
    ((code == $1)) || e2e_fail "the program ended with exit code $code, expected $1"
    e2e_window_hidden "$E2E_MAIN" || e2e_fail "the main window outlived the program"
    e2e_expect_home_empty
}

e2e_expect_home_empty() {
    local left
    left=$(cd "$E2E_HOME" && find . -mindepth 1)
    [[ -z $left ]] || e2e_fail "the program left this in its home: $(echo $left)"
}

# Compares FILE byte for byte with the bytes that printf makes of FORMAT.
e2e_expect_bytes() {  # FILE FORMAT
    local expected="$E2E_WORK/expected"
    # shellcheck disable=SC2059  # the format is the expected content, escapes included
    printf "$2" >"$expected"
    [[ -f $1 && ! -L $1 ]] || e2e_fail "$1 is not a plain file"
    if ! cmp -s "$expected" "$1"; then
        echo "expected bytes:" >&2
        od -An -c "$expected" >&2
        echo "bytes in $1:" >&2
        od -An -c "$1" >&2
        e2e_fail "$1 does not hold the expected bytes"
    fi
}

e2e_expect_no_file() {  # FILE
    [[ ! -e $1 && ! -L $1 ]] || e2e_fail "$1 should not exist"
}
