#!/bin/bash
# The Debian package, as a person gets it: CPack builds it from this build; it holds the
# program, the menu entry, the icon in the hicolor sizes and as SVG, and the AppStream
# metainfo, all of them valid, the manual page, the copyright and the changelog; lintian finds no
# error or warning in it; and it declares what the program needs to run. Installed with
# apt from the file (as root; without root the rest is skipped), the menu entry starts
# /usr/bin/zamena, which converts a chosen file under Xvfb. The package is removed at the end.
# A package for another processor (a cross build's, with its emulator as the fifth argument)
# is checked the same way up to the install; then its program must be for that processor and
# start under the emulator, which without a display it ends as the program does there.
#
# Arguments: /usr/bin/zamena, the window-close helper, the screenshot folder, CPackConfig.cmake,
# and for a cross build the emulator.
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin package 180 "$1" "$2" "$3"
CPACK_CONFIG=$4
EMULATOR=${5:-}

readonly SIZES=(16 22 24 32 48 64 128 256)
readonly NEEDED=(libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-wayland fonts-dejavu-core)

cpack -G DEB --config "$CPACK_CONFIG" -B "$E2E_WORK/package" >"$E2E_WORK/cpack.log" 2>&1 \
    || { tail -n 20 "$E2E_WORK/cpack.log" >&2; e2e_fail "cpack could not build the package"; }
debs=("$E2E_WORK"/package/zamena_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || e2e_fail "cpack made no single zamena_*.deb"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for package in "${NEEDED[@]}"; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || e2e_fail "the package does not depend on $package: $depends"
done

tree="$E2E_WORK/contents"
dpkg-deb -x "$deb" "$tree"
[[ -x $tree/usr/bin/zamena ]] || e2e_fail "the package holds no /usr/bin/zamena"
for size in "${SIZES[@]}"; do
    icon="$tree/usr/share/icons/hicolor/${size}x${size}/apps/zamena.png"
    [[ -f $icon ]] || e2e_fail "the package holds no ${size}x${size} icon"
    [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || e2e_fail "the ${size}x${size} icon has another size"
done
[[ -f $tree/usr/share/icons/hicolor/scalable/apps/zamena.svg ]] || e2e_fail "the package holds no scalable icon"
desktop="$tree/usr/share/applications/zamena.desktop"
desktop-file-validate "$desktop" || e2e_fail "the menu entry is not valid"
appstreamcli validate-tree --no-net --strict "$tree" >"$E2E_WORK/appstream.log" 2>&1 \
    || { cat "$E2E_WORK/appstream.log" >&2; e2e_fail "the AppStream metainfo is not valid"; }
# What Debian asks of a package, at every level lintian has: any error or warning fails the test;
# the informational and pedantic tags are shown.
lintian_status=0
lintian -I -E --pedantic --fail-on error,warning "$deb" >"$E2E_WORK/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$E2E_WORK/lintian.log" >&2 || true
[[ $lintian_status -eq 0 ]] || e2e_fail "lintian finds errors or warnings in the package (exit $lintian_status)"
! grep -qE '^[EW]: ' "$E2E_WORK/lintian.log" || e2e_fail "lintian finds errors or warnings in the package"
[[ -f $tree/usr/share/doc/zamena/copyright && -f $tree/usr/share/doc/zamena/changelog.gz ]] \
    || e2e_fail "the package holds no copyright or changelog"
[[ -f $tree/usr/share/man/man1/zamena.1.gz ]] || e2e_fail "the package holds no manual page"
grep -qx 'Exec=zamena' "$desktop" || e2e_fail "the menu entry does not start zamena"
grep -qx 'Icon=zamena' "$desktop" || e2e_fail "the menu entry does not show the zamena icon"

if [[ -n $EMULATOR ]]; then
    architecture=$(dpkg-deb -f "$deb" Architecture)
    [[ $architecture != "$(dpkg --print-architecture)" ]] || e2e_fail "the cross build's package is for this machine"
    [[ $(basename "$deb") == "zamena_$(dpkg-deb -f "$deb" Version)_$architecture.deb" ]] \
        || e2e_fail "the package file is named $(basename "$deb") for $architecture"
    if [[ $architecture == arm64 ]]; then
        file -b "$tree/usr/bin/zamena" | grep -q "ARM aarch64" \
            || e2e_fail "the arm64 package holds a program for another processor: $(file -b "$tree/usr/bin/zamena")"
    fi
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$EMULATOR" "$tree/usr/bin/zamena" \
        >"$E2E_WORK/started.log" 2>&1 || status=$?
    grep -q 'needs a graphical session' "$E2E_WORK/started.log" && [[ $status -eq 1 ]] \
        || { cat "$E2E_WORK/started.log" >&2; e2e_fail "the packaged program did not start under $EMULATOR (exit $status)"; }
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "not root: the package is not installed"
    exit 77
fi
if dpkg-query -W -f='${Status}' zamena 2>/dev/null | grep -q 'install ok installed'; then
    echo "zamena is installed on this machine already; the test leaves it alone"
    exit 77
fi

e2e_at_end 'dpkg --purge zamena >/dev/null'
(cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=120 \
    "./$(basename "$deb")") >"$E2E_WORK/apt.log" 2>&1 \
    || { tail -n 20 "$E2E_WORK/apt.log" >&2; e2e_fail "apt could not install the package"; }
[[ $(command -v zamena) == /usr/bin/zamena ]] || e2e_fail "zamena is not the installed /usr/bin/zamena"
[[ -f /usr/share/icons/hicolor/48x48/apps/zamena.png ]] || e2e_fail "the icon was not installed"

printf 'a  b\n# c\n' >"$E2E_FILES/notes.txt"
e2e_start_program
e2e_choose_file "$E2E_FILES/notes.txt" Return
e2e_keys_to_main Tab Return
e2e_expect_exit 0
e2e_expect_bytes "$E2E_FILES/notes.txt+" 'a b\r\n\r\n;c\r\n\r\n'
