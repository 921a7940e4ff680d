#!/usr/bin/env bash
# Installs the Debian 12 packages that the project needs, when they are missing. With --run only
# what building and starting the program need (scripts/run.sh); without it also what testing,
# fuzzing, measuring and packaging need (the arm64 build's through
# scripts/install-arm64-deps.sh), the Russian UTF-8 locale that the end-to-end tests start the
# program in, and the legacy locales (cp1251, Shift JIS, GBK) that the tests must hold with.
# Safe to run again: it asks apt only for what is not installed yet.
set -euo pipefail

usage() { echo "usage: $0 [--run]" >&2; exit 2; }
role=all
case "${1:-}" in
    "") ;;
    --run) role=run ;;
    *) usage ;;
esac

# Building and running the program.
run_packages=(
    # build
    cmake g++ make
    qt6-base-dev
    nlohmann-json3-dev
    # run: Qt's own translations, the font the window is drawn in, Qt's Wayland platform (a
    # Wayland session without an X display)
    qt6-translations-l10n
    qt6-wayland
    fonts-dejavu-core
)

# Testing, fuzzing, measuring and packaging it.
test_packages=(
    # unit and window tests; FUSE for the failing file system some unit tests mount
    libgtest-dev libgmock-dev
    pkg-config libfuse3-dev fuse3
    # end-to-end tests: a virtual display, a keyboard driver, screenshots, the clipboard (to read
    # back a typed path), a window manager, a dark theme, a screen reader's view (AT-SPI on a
    # D-Bus session bus), a Russian locale
    libx11-dev
    xvfb x11-xkb-utils xdotool x11-utils imagemagick
    xclip
    openbox
    adwaita-qt6
    dbus-daemon at-spi2-core python3-pyatspi
    locales
    # the desktops users are on: GNOME's platform theme and GTK's dark theme, the desktop
    # portal's, dconf on the session bus, a bus started through X11 autolaunch; a busy machine
    qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme
    dconf-service xdg-desktop-portal-gtk dbus-x11
    stress
    # Wayland sessions without a screen: compositors (wlroots', GNOME's, weston) with XWayland,
    # their screenshots, typed keys
    sway xwayland mutter weston grim wtype
    # the house style; fuzzing; the benchmark (/usr/bin/time)
    clang-format
    clang-14 libclang-rt-14-dev
    time
    # the Debian package, its desktop files, and Debian's checks of it
    dpkg-dev file
    appstream desktop-file-utils
    lintian
)

packages=("${run_packages[@]}")
[ "$role" = run ] || packages+=("${test_packages[@]}")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "$role" = run ] && exit 0

# The arm64 build's packages come through multiarch, which can bring a newer C library for the
# machine too; the locales package then makes its locales afresh, and those made below would be
# gone. So they are installed first.
"$(dirname "$0")/install-arm64-deps.sh"

if ! locale -a | grep -qx 'ru_RU.utf8'; then
    echo "Making the locale ru_RU.UTF-8"
    $sudo localedef -i ru_RU -c -f UTF-8 -A /usr/share/locale/locale.alias ru_RU.UTF-8
fi

# The legacy locales of the people who convert files in those code pages. The tests run with
# them present because they change what other programs do: Wine, for one, gives its windows
# titles in the locale's encoding when such a locale exists. (Shift JIS is not ASCII compatible;
# localedef warns about it and is told to go on.)
legacy_locales=(
    "ru_RU CP1251 ru_RU.CP1251"
    "ja_JP SHIFT_JIS ja_JP.SJIS"
    "zh_CN GBK zh_CN.GBK"
)
for entry in "${legacy_locales[@]}"; do
    read -r source charmap name <<<"$entry"
    if ! locale -a | grep -qix "${name/./\.}"; then
        echo "Making the locale $name"
        $sudo localedef -i "$source" -c -f "$charmap" --no-warnings=ascii "$name"
    fi
done
