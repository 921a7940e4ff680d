#!/bin/bash
# Under GNOME's platform theme (chosen outright, or by Qt itself on a GNOME desktop) and the
# desktop portal's, on a session bus of the user's own that runs dconf (GTK's settings store)
# and the desktop portal, the program leaves nothing behind: GTK's file chooser would write the
# user's recent files and, through dconf, its settings into ~/.config/dconf/user. The desktop's
# services a session has running anyway (the accessibility bus, the portal) are started before
# the program, and what they make in the runtime folder is no part of the check. See
# platform_themes_lib.sh.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/platform_themes_lib.sh"
e2e_begin platform_themes_with_bus 100 "$@"
themes_need_package qt6-gtk-platformtheme "GNOME's platform theme"
themes_need_package qt6-xdgdesktopportal-platformtheme "the desktop portal's platform theme"
themes_need_package dconf-service "GTK's settings store on the session bus"
themes_need_package xdg-desktop-portal-gtk "the desktop portal"
e2e_start_window_manager  # GTK's and Qt's dialogs take the focus as on a desktop

# A session bus for the user, with the user's home and runtime folder, and the desktop's
# services on it that a desktop session has running.
start_user_bus() {
    local user_env
    read -ra user_env <<<"$(themes_user_env)"
    e2e_start_session_bus "${user_env[@]}"
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null \
        || e2e_fail "the accessibility bus did not start"
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        org.freedesktop.DBus.Peer.Ping >/dev/null || e2e_fail "the desktop portal did not start"
    e2e_poll "dconf's service to be known on the bus" dbus_knows ca.desrt.dconf
}

dbus_knows() {  # NAME: the bus can start NAME
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListActivatableNames | grep -q "\"$1\""
}

# The services the bus started are stopped and waited for one by one: the document portal
# unmounts its file system in the runtime folder only as it ends, and the next session's fresh
# runtime folder cannot be made while that is still mounted. One that had to be killed leaves
# its mount behind, which is taken off lazily.
stop_user_bus() {
    local service
    for service in $(pgrep -P "$E2E_BUS_PID"); do
        e2e_stop "$service"
    done
    e2e_stop "$E2E_BUS_PID"
    E2E_BUS_PID=""
    if mountpoint -q "$E2E_WORK/runtime/doc"; then
        fusermount3 -u -z "$E2E_WORK/runtime/doc" 2>/dev/null || umount -l "$E2E_WORK/runtime/doc"
    fi
}

for setup in "gtk3 QT_QPA_PLATFORMTHEME=gtk3" "gnome XDG_CURRENT_DESKTOP=GNOME" \
    "portal QT_QPA_PLATFORMTHEME=xdgdesktopportal"; do
    read -ra session <<<"$setup"
    themes_fresh_user
    start_user_bus
    THEMES_BEFORE=$(themes_listing "$E2E_WORK/runtime")
    themes_session "${session[@]}"
    stop_user_bus
done
