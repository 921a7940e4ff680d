#!/bin/bash
# Under GNOME's platform theme (chosen outright, or by Qt itself on a GNOME desktop), the
# desktop portal's and none, with no session bus at all, as in a bare X session or over ssh -X,
# the program leaves nothing behind: GTK's file chooser would write the user's recent files and
# its settings (and warn on standard error that dconf cannot save them), and where dbus-x11 is
# installed the D-Bus libraries would start a bus of their own and write ~/.dbus. The dialog is
# Qt's own with its title, in Russian under a Russian locale. See platform_themes_lib.sh.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/platform_themes_lib.sh"
e2e_begin platform_themes_without_bus 100 "$@"
themes_need_package qt6-gtk-platformtheme "GNOME's platform theme"
themes_need_package qt6-xdgdesktopportal-platformtheme "the desktop portal's platform theme"
if [[ -x /usr/bin/dbus-launch ]]; then
    echo "dbus-launch is installed: a bus would be started through X11 autolaunch"
else
    echo "dbus-launch is not installed (dbus-x11): no bus can be started through X11 autolaunch"
fi
unset DBUS_SESSION_BUS_ADDRESS
e2e_start_window_manager  # GTK's and Qt's dialogs take the focus as on a desktop

THEMES_BEFORE=""
themes_fresh_user
themes_session none
themes_fresh_user
themes_session gtk3 QT_QPA_PLATFORMTHEME=gtk3
themes_fresh_user
E2E_DIALOG_TITLE="Открыть"
themes_session gnome-russian XDG_CURRENT_DESKTOP=GNOME LC_ALL=ru_RU.UTF-8
E2E_DIALOG_TITLE="Open"
themes_fresh_user
themes_session portal QT_QPA_PLATFORMTHEME=xdgdesktopportal
