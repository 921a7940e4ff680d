# Shared steps of the end-to-end tests in a Wayland session: a headless compositor in place of
# Xvfb, with XWayland beside it, as GNOME and KDE Plasma start by default. The program is left
# to choose its window system itself (QT_QPA_PLATFORM unset): natively on Wayland when it is
# given no X display, through XWayland when it is. xdotool reaches no Wayland window, so the
# program is driven through AT-SPI on a session bus of the test's own (screen_reader.py), the
# compositor is asked where its windows are, and grim photographs the screen.
#
# The compositor, the bus, the driver and the program all run as one user, as in a session:
# sway refuses to run as root, and an X server of one user refuses another. Run as root, that
# is the user nobody; the test's folders are handed to it. A test sources this after
# e2e_lib.sh and calls e2e_begin as usual, which then starts the compositor (wl_start_display
# stands in for Xvfb there).

WL_READER=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screen_reader.py")

WL_AS_USER=()
(($(id -u) == 0)) && WL_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

wl_as_user() {  # COMMAND...: runs COMMAND as the session's user
    "${WL_AS_USER[@]}" "$@"
}

# The session's own folders (the compositor's and the bus's), apart from the program's.
wl_session_env() {
    echo HOME="$E2E_WORK/session" XDG_RUNTIME_DIR="$E2E_WORK/session-runtime"
}

e2e_start_display() {
    WL_COMPOSITOR=${WL_COMPOSITOR:-sway}
    mkdir -p "$E2E_WORK/session" "$E2E_WORK/session-runtime"
    chmod 700 "$E2E_WORK/session-runtime"
    chmod 755 "$E2E_WORK"
    # X servers keep their sockets here; made by root with the usual mode, never by the user.
    [[ -d /tmp/.X11-unix ]] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
    if (($(id -u) == 0)); then
        chown -R nobody:nogroup "$E2E_WORK/session" "$E2E_WORK/session-runtime" "$E2E_FILES" "$E2E_HOME" \
            "$E2E_WORK/runtime"
        chown nobody:nogroup "$E2E_SHOTS"
    fi
    local session_env
    read -ra session_env <<<"$(wl_session_env)"
    case $WL_COMPOSITOR in
    sway)
        cat >"$E2E_WORK/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1920x1080
xwayland enable
# A stacking desktop, as GNOME's and Plasma's: windows keep the size they ask for.
for_window [title=".*"] floating enable
EOF
        "${WL_AS_USER[@]}" env "${session_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
            sway -c "$E2E_WORK/sway.conf" >"$E2E_WORK/compositor.log" 2>&1 &
        ;;
    weston)  # its headless backend has no seat: no keyboard, no pointer
        # Drawn by pixman, so that its screenshooter (offered to clients under --debug) has a
        # picture to give; XWayland beside it, started at its first client.
        "${WL_AS_USER[@]}" env "${session_env[@]}" weston --backend=headless-backend.so --use-pixman --debug \
            --xwayland --width=1920 --height=1080 --socket=wayland-1 --idle-time=0 \
            >"$E2E_WORK/compositor.log" 2>&1 &
        ;;
    *) e2e_fail "unknown compositor $WL_COMPOSITOR" ;;
    esac
    # Started straight, not through a function, so that this is the compositor's own id.
    E2E_XVFB_PID=$!
    # What the compositor started (XWayland, weston's shell and keyboard) goes first.
    e2e_at_end 'pkill -TERM -P "$E2E_XVFB_PID" 2>/dev/null || true'
    e2e_poll "the compositor to start" wl_compositor_socket >/dev/null
    WL_SOCKET=$(wl_compositor_socket)
    if [[ $WL_COMPOSITOR == sway ]]; then
        SWAYSOCK=$(echo "$E2E_WORK"/session-runtime/sway-ipc.*.sock)
        export SWAYSOCK
        # The X display the compositor offers its clients: asked of a client it starts.
        local named="$E2E_WORK/session/x-display"
        wl_as_user swaymsg -q exec "echo \$DISPLAY >$named" || e2e_fail "swaymsg could not reach sway"
        e2e_poll "the compositor to name its X display" grep -qs ':' "$named"
        WL_X_DISPLAY=$(head -n 1 "$named")
    else
        e2e_poll "the compositor to name its X display" grep -qs 'xserver listening on display :' \
            "$E2E_WORK/compositor.log"
        WL_X_DISPLAY=$(grep -o 'xserver listening on display :[0-9]*' "$E2E_WORK/compositor.log" | grep -o ':[0-9]*$')
    fi
    wl_start_session_bus
}

wl_compositor_socket() {  # prints the compositor's socket once it is there
    local socket
    for socket in "$E2E_WORK"/session-runtime/wayland-*; do
        [[ -S $socket ]] && { echo "$socket"; return 0; }
    done
    return 1
}

wl_start_session_bus() {
    local session_env
    read -ra session_env <<<"$(wl_session_env)"
    rm -f "$E2E_WORK/bus"
    "${WL_AS_USER[@]}" env "${session_env[@]}" dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$E2E_WORK/bus" >"$E2E_WORK/bus.log" 2>&1 &
    E2E_BUS_PID=$!
    e2e_poll "the session bus to start" grep -q . "$E2E_WORK/bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_WORK/bus")
    export DBUS_SESSION_BUS_ADDRESS
    e2e_at_end 'pkill -TERM -P "$E2E_BUS_PID" 2>/dev/null || true'  # the accessibility bus it started
}

# Starts the program as the session's user with an environment of its own (see
# e2e_run_program), the compositor's socket and, for MODE xwayland, its X display, and waits
# until the compositor shows the main window.
wl_start_program() {  # MODE(native|xwayland) [VARIABLE=VALUE...]
    local mode=$1
    shift
    local x_display=()
    [[ $mode == xwayland ]] && x_display=(DISPLAY="$WL_X_DISPLAY")
    (
        cd "$E2E_FILES"
        exec "${WL_AS_USER[@]}" env -u DISPLAY -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP \
            -u DESKTOP_SESSION -u QT_STYLE_OVERRIDE -u XAUTHORITY \
            LC_ALL=C.UTF-8 HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
            XDG_CACHE_HOME="$E2E_HOME/.cache" XDG_DATA_HOME="$E2E_HOME/.local/share" \
            XDG_STATE_HOME="$E2E_HOME/.local/state" XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
            WAYLAND_DISPLAY="$WL_SOCKET" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "${x_display[@]}" "$@" \
            "$E2E_PROGRAM"
    ) </dev/null >"$E2E_WORK/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    if [[ $WL_COMPOSITOR != sway ]]; then
        return 0  # no list of windows to ask; the first press waits for the window
    fi
    e2e_poll "the main window to come up" wl_window_shown "$E2E_MAIN_TITLE"
    local shell
    shell=$(wl_window "$E2E_MAIN_TITLE" | awk '{ print $5 }')
    local expected=xdg_shell
    [[ $mode == xwayland ]] && expected=xwayland
    [[ $shell == "$expected" ]] || e2e_fail "$mode: the main window came up through $shell, not $expected"
}

# The windows the compositor shows, one a line: "X Y WIDTH HEIGHT SHELL TITLE", outer frames
# (title bars included) in screen pixels.
wl_windows() {
    wl_as_user swaymsg -r -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("type") in ("con", "floating_con") and node.get("name") is not None and node.get("pid"):
        r, d = node["rect"], node.get("deco_rect", {"height": 0})
        print(r["x"], r["y"] - d["height"], r["width"], r["height"] + d["height"], node.get("shell"), node["name"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

wl_window() {  # TITLE: the line of wl_windows for the window titled TITLE
    wl_windows | awk -v title="$1" '{ line = $0; $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); if ($0 == title) print line }' | head -n 1
}

wl_window_shown() {  # TITLE
    [[ -n $(wl_window "$1") ]]
}

wl_window_gone() {  # TITLE
    [[ -z $(wl_window "$1") ]]
}

# Checks that the window titled TITLE lies over the main window: its centre within a few
# pixels of the main window's, horizontally and vertically, and whole on the screen.
wl_expect_over_main() {  # TITLE WHAT
    local bx by bw bh mx my mw mh
    read -r bx by bw bh _ <<<"$(wl_window "$1")"
    read -r mx my mw mh _ <<<"$(wl_window "$E2E_MAIN_TITLE")"
    echo "$2 at $bx,$by ${bw}x$bh, the main window at $mx,$my ${mw}x$mh"
    local dx=$(((bx + bw / 2) - (mx + mw / 2))) dy=$(((by + bh / 2) - (my + mh / 2)))
    ((bx >= 0 && by >= 0 && bx + bw <= 1920 && by + bh <= 1080)) \
        || e2e_fail "$2 at $bx,$by ${bw}x$bh is not whole on the screen"
    ((dx * dx <= 40 * 40 && dy * dy <= 40 * 40)) \
        || e2e_fail "$2 at $bx,$by ${bw}x$bh is not over the main window at $mx,$my ${mw}x$mh"
}

wl_shot() {  # STEP_NAME: the whole screen, numbered as e2e_shot numbers its shots
    E2E_SHOT_COUNT=$((E2E_SHOT_COUNT + 1))
    E2E_LAST_SHOT=$(printf '%s/%s-%02d-%s.png' "$E2E_SHOTS" "$E2E_NAME" "$E2E_SHOT_COUNT" "$1")
    local session_env
    read -ra session_env <<<"$(wl_session_env)"
    if [[ $WL_COMPOSITOR == weston ]]; then
        # weston's screenshooter names its picture itself, in the folder it is started in.
        local folder="$E2E_WORK/session/shot"
        wl_as_user mkdir -p "$folder"
        (cd "$folder" && wl_as_user env "${session_env[@]}" WAYLAND_DISPLAY="$WL_SOCKET" weston-screenshooter) \
            && mv "$folder"/wayland-screenshot-*.png "$E2E_LAST_SHOT" || e2e_fail "screenshot '$1' failed"
        return
    fi
    wl_as_user env "${session_env[@]}" WAYLAND_DISPLAY="$WL_SOCKET" grim "$E2E_LAST_SHOT" \
        || e2e_fail "screenshot '$1' failed"
}

wl_press() {  # BUTTON_NAME
    wl_as_user "${WL_READER[@]}" press "$E2E_PROGRAM_PID" "$1" "$E2E_STEP_SECONDS" \
        || e2e_fail "could not press $1"
}

# Chooses PATH as a person using a screen reader would: "Выбор файла", the path put into the
# dialog's name field, then "Open", and the dialog goes.
wl_choose_file() {  # PATH
    wl_press "Выбор файла"
    e2e_poll "the file dialog to come up" wl_window_shown "$E2E_DIALOG_TITLE"
    wl_expect_over_main "$E2E_DIALOG_TITLE" "the file dialog"
    wl_as_user "${WL_READER[@]}" fill "$E2E_PROGRAM_PID" "$1" "$E2E_STEP_SECONDS" \
        || e2e_fail "could not fill the dialog's name field"
    wl_shot file-typed
    wl_press "$E2E_DIALOG_TITLE"
    e2e_poll "the file dialog to go" wl_window_gone "$E2E_DIALOG_TITLE"
}

# Leaves the failure box with OK once it is photographed and seen over the main window.
wl_dismiss_failure_box() {  # SHOT_NAME
    e2e_poll "the failure box to come up" wl_window_shown "$E2E_BOX_TITLE"
    wl_expect_over_main "$E2E_BOX_TITLE" "the failure box"
    wl_shot "$1"
    wl_press OK
    e2e_poll "the failure box to go" wl_window_gone "$E2E_BOX_TITLE"
    e2e_is_running "$E2E_PROGRAM_PID" || e2e_fail "the program ended; it should still run"
}

# Waits for the program to end with CODE, then checks that its home and its runtime folder
# hold nothing.
wl_expect_exit() {  # CODE
    local code=0 left
    e2e_poll "the program to end" e2e_program_ended
    wait "$E2E_PROGRAM_PID" || code=$?
    E2E_PROGRAM_PID=""
    ((code == $1)) || e2e_fail "the program ended with exit code $code, expected $1"
    e2e_expect_home_empty
    left=$(cd "$E2E_WORK/runtime" && find . -mindepth 1)
    [[ -z $left ]] || e2e_fail "the program left this in its runtime folder: $(echo $left)"
}
