#!/bin/bash
# Starting in a Wayland session when Qt's Wayland plugin is not installed (the package
# installed without qt6-wayland; here the plugin folder is shown without it, in a mount name
# space of the test's own): with no X display the program ends at once with exit code 1 and
# names the missing package on standard error; with XWayland's display it comes up through X11
# as ever. Run as root (after su), whom the user's XWayland refuses, it comes up natively. A
# Wayland display that nobody serves is no display at all, which is said as well.
# Needs root for the name space; skipped without it. See wayland_lib.sh.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
for tool in sway Xwayland unshare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if (($(id -u) != 0)); then
    echo "SKIP: not root: no mount name space for a missing plugin"
    exit 77
fi
e2e_begin wayland_startup 40 "$@"

# The plugins of the program's own architecture: another one's may be installed beside them.
plugins=$(dirname "$(dpkg -L "qt6-qpa-plugins:$(dpkg --print-architecture)" | grep -m 1 '/platforms/libq.*\.so$')")
[[ -d $plugins ]] || e2e_fail "Qt's platform plugin folder was not found"
without="$E2E_WORK/platforms-without-wayland"
mkdir -p "$without"
for plugin in "$plugins"/*.so; do
    [[ $plugin == */libqwayland-* ]] || cp "$plugin" "$without/"
done

# Runs the program to its end in the session, without Qt's Wayland plugin; its standard error
# goes to errors.log.
run_without_plugin() {  # MODE(native|xwayland)
    local x_display=()
    [[ $1 == xwayland ]] && x_display=(DISPLAY="$WL_X_DISPLAY")
    (
        cd "$E2E_FILES"
        exec unshare --mount -- sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' mount-plugins \
            "$without" "$plugins" "${WL_AS_USER[@]}" env -u DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 \
            HOME="$E2E_HOME" XDG_RUNTIME_DIR="$E2E_WORK/runtime" WAYLAND_DISPLAY="$WL_SOCKET" \
            "${x_display[@]}" "$E2E_PROGRAM"
    ) </dev/null >"$E2E_WORK/program.log" 2>"$E2E_WORK/errors.log" &
    E2E_PROGRAM_PID=$!
}

expect_refusal() {  # MESSAGE
    wl_expect_exit 1
    grep -qF "zamena: cannot start: $1" "$E2E_WORK/errors.log" \
        || e2e_fail "standard error does not say '$1': $(cat "$E2E_WORK/errors.log")"
    (($(wc -l <"$E2E_WORK/errors.log") == 1)) \
        || e2e_fail "standard error says more than the one line: $(cat "$E2E_WORK/errors.log")"
}

echo "native Wayland, no plugin"
run_without_plugin native
expect_refusal "the Wayland display needs Qt's Wayland platform plugin, which is not installed (install the package qt6-wayland)"

echo "XWayland beside it, no plugin"
run_without_plugin xwayland
e2e_poll "the main window to come up" wl_window_shown "$E2E_MAIN_TITLE"
[[ $(wl_window "$E2E_MAIN_TITLE" | awk '{ print $5 }') == xwayland ]] || e2e_fail "the window is not an X11 one"
wl_shot xwayland-without-plugin
wl_as_user swaymsg -q "[title=\"^$E2E_MAIN_TITLE\$\"] kill" || e2e_fail "the close request could not be sent"
wl_expect_exit 0

# After su, the user's XWayland refuses root; the Wayland display is tried next.
echo "XWayland refuses the user"
(
    cd "$E2E_FILES"
    exec env -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 HOME="$E2E_HOME" XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
        WAYLAND_DISPLAY="$WL_SOCKET" DISPLAY="$WL_X_DISPLAY" "$E2E_PROGRAM"
) </dev/null >"$E2E_WORK/program.log" 2>&1 &
E2E_PROGRAM_PID=$!
e2e_poll "the main window to come up" wl_window_shown "$E2E_MAIN_TITLE"
[[ $(wl_window "$E2E_MAIN_TITLE" | awk '{ print $5 }') == xdg_shell ]] || e2e_fail "the window is not a Wayland one"
wl_as_user swaymsg -q "[title=\"^$E2E_MAIN_TITLE\$\"] kill" || e2e_fail "the close request could not be sent"
wl_expect_exit 0

echo "a Wayland display nobody serves"
WL_SOCKET="$E2E_WORK/session-runtime/wayland-gone"
run_without_plugin native
expect_refusal "needs a graphical session: no X11 or Wayland display"
