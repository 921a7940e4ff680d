#!/bin/bash
# In GNOME's Wayland session as it ships (its compositor, mutter, headless, with the XWayland it
# starts itself): given both displays, as GNOME gives them, the program shows itself through
# X11. The window opens at its designed place (778, 122, 508 x 183 with the frame) under
# mutter's own title bar, the open dialog and the failure box come up centred over it, a file
# is converted, and the home and the runtime folder hold nothing afterwards. Natively there
# mutter would draw no title bar and put the dialog at the screen's corner. XWayland is an X
# server, so the steps are those of the X11 tests (e2e_lib.sh, xdotool); screenshots are taken
# of single windows, as a rootless X server has no picture of the whole screen.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
for tool in mutter Xwayland dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

e2e_start_display() {
    mkdir -p "$E2E_WORK/session" "$E2E_WORK/session-runtime"
    chmod 700 "$E2E_WORK/session-runtime"
    chmod 755 "$E2E_WORK"
    [[ -d /tmp/.X11-unix ]] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
    (($(id -u) == 0)) && chown -R nobody:nogroup "$E2E_WORK/session" "$E2E_WORK/session-runtime"
    local session_env
    read -ra session_env <<<"$(wl_session_env)"
    "${WL_AS_USER[@]}" env "${session_env[@]}" dbus-run-session -- \
        mutter --headless --virtual-monitor 1920x1080 --wayland >"$E2E_WORK/compositor.log" 2>&1 &
    local session_pid=$!
    # mutter and the session's bus; XWayland ends with mutter.
    e2e_at_end "pkill -TERM -P $session_pid; e2e_stop $session_pid"
    e2e_poll "mutter to start XWayland" mutter_xwayland "$session_pid" >/dev/null
    read -r E2E_XVFB_PID DISPLAY XAUTHORITY <<<"$(mutter_xwayland "$session_pid")"
    export DISPLAY XAUTHORITY
    WL_SOCKET="$E2E_WORK/session-runtime/wayland-0"
    e2e_poll "mutter's Wayland socket" test -S "$WL_SOCKET"
    e2e_poll "mutter to manage the X windows" e2e_window_manager_running
}

mutter_xwayland() {  # SESSION_PID: prints "MUTTER_PID DISPLAY AUTH_FILE" once XWayland runs
    local mutter xwayland
    mutter=$(ps -o pid=,comm= --ppid "$1" | awk '$2 == "mutter" { print $1 }')
    [[ -n $mutter ]] || return 1
    xwayland=$(ps -o args= --ppid "$mutter" | grep -m 1 Xwayland) || return 1
    local display auth
    display=$(awk '{ print $2 }' <<<"$xwayland")
    auth=$(grep -o -- '-auth [^ ]*' <<<"$xwayland" | cut -d' ' -f2)
    [[ $display == :* && -s $auth ]] || return 1
    echo "$mutter $display $auth"
}

# The program as GNOME starts it: both displays given, no window system named.
e2e_run_program() {
    cd "$E2E_FILES"
    exec env -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
        -u QT_STYLE_OVERRIDE LC_ALL=C.UTF-8 HOME="$E2E_HOME" \
        XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_CACHE_HOME="$E2E_HOME/.cache" \
        XDG_DATA_HOME="$E2E_HOME/.local/share" XDG_STATE_HOME="$E2E_HOME/.local/state" \
        XDG_RUNTIME_DIR="$E2E_WORK/runtime" WAYLAND_DISPLAY="$WL_SOCKET" \
        "$E2E_PROGRAM" >"$E2E_WORK/program.log" 2>&1
}

e2e_shot() {  # STEP_NAME [WINDOW]: the window given, or the active one
    E2E_SHOT_COUNT=$((E2E_SHOT_COUNT + 1))
    local window=${2:-$(xdotool getactivewindow 2>/dev/null || echo "$E2E_MAIN")}
    E2E_LAST_SHOT=$(printf '%s/%s-%02d-%s.png' "$E2E_SHOTS" "$E2E_NAME" "$E2E_SHOT_COUNT" "$1")
    import -frame -window "$window" "$E2E_LAST_SHOT" || e2e_fail "screenshot '$1' failed"
}

expect_centred_over_main() {  # WINDOW WHAT
    local bx by bw bh mx my mw mh
    read -r bx by bw bh <<<"$(e2e_outer_geometry "$1")"
    read -r mx my mw mh <<<"$(e2e_outer_geometry "$E2E_MAIN")"
    echo "$2 at $bx,$by ${bw}x$bh, the main window at $mx,$my ${mw}x$mh"
    local dx=$(((bx + bw / 2) - (mx + mw / 2))) dy=$(((by + bh / 2) - (my + mh / 2)))
    ((bx >= 0 && by >= 0 && bx + bw <= 1920 && by + bh <= 1080)) \
        || e2e_fail "$2 at $bx,$by ${bw}x$bh is not whole on the screen"
    ((dx * dx <= 40 * 40 && dy * dy <= 60 * 60)) \
        || e2e_fail "$2 at $bx,$by ${bw}x$bh is not centred over the main window at $mx,$my ${mw}x$mh"
}

e2e_begin wayland_gnome 40 "$@"
printf '# a  b\n' >"$E2E_FILES/in.txt"
e2e_start_program
read -r mx my mw mh <<<"$(e2e_outer_geometry "$E2E_MAIN")"
[[ "$mx $my $mw $mh" == "778 122 508 183" ]] \
    || e2e_fail "the window's frame is at $mx,$my ${mw}x$mh, not at its designed 778,122 508x183"
top=$(xprop -id "$E2E_MAIN" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | cut -d, -f3)
((top > 0)) || e2e_fail "mutter drew no title bar over the window"

e2e_keys_to_main Return
e2e_wait_window dialog "$E2E_DIALOG_TITLE"
sleep "$E2E_SETTLE_SECONDS"  # a compositor's late move would show by now
expect_centred_over_main "$dialog" "the file dialog"
e2e_focus "$dialog"
e2e_enter_text "$E2E_FILES/missing.txt"
e2e_shot dialog "$dialog"
e2e_keys Return
e2e_wait_window_gone "$dialog"
e2e_keys_to_main Tab Return
box=""
e2e_wait_window box "$E2E_BOX_TITLE"
sleep "$E2E_SETTLE_SECONDS"
expect_centred_over_main "$box" "the failure box"
e2e_shot failure-box "$box"
e2e_focus "$box"
e2e_keys Return
e2e_wait_window_gone "$box"
e2e_expect_running
e2e_choose_file "$E2E_FILES/in.txt" shift+Tab Return
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$E2E_FILES/in.txt+" ';a b\r\n\r\n'
left=$(cd "$E2E_WORK/runtime" && find . -mindepth 1)
[[ -z $left ]] || e2e_fail "the program left this in its runtime folder: $(echo $left)"
