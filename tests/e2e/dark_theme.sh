#!/bin/bash
# Under a dark system theme the file dialog is drawn dark, as the theme has it, but the main
# window keeps the colours of its design: the light button face behind the red caption and the
# blue path, and light buttons. Two dark desktops: the Adwaita-Dark Qt style, and GNOME's
# platform theme with GTK's dark theme (which turns Qt's own light palette dark).
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin dark_theme 75 "$@"
if ! dpkg-query -W -f='${Status}' qt6-gtk-platformtheme 2>/dev/null | grep -q "install ok installed"; then
    echo "SKIP: the package qt6-gtk-platformtheme (GNOME's platform theme) is not installed"
    exit 77
fi

# A channel of an "R,G,B" colour is at least, or below, a bound.
expect_pixel() {  # WHAT X Y light|dark
    local colour red green blue
    colour=$(e2e_pixel "$E2E_LAST_SHOT" "$2" "$3")
    IFS=, read -r red green blue <<<"$colour"
    if [[ $4 == light ]]; then
        ((red >= 200 && green >= 200 && blue >= 200)) || e2e_fail "$1 is $colour, not light"
    else
        ((red < 100 && green < 100 && blue < 100)) || e2e_fail "$1 is $colour, not dark"
    fi
}

drawn_dark() {  # WINDOW: the corner inside its frame is dark on the screen
    local x y red green blue
    read -r x y _ <<<"$(e2e_outer_geometry "$1")"
    import -window root "$E2E_WORK/probe.png" 2>/dev/null || return 1
    IFS=, read -r red green blue <<<"$(e2e_pixel "$E2E_WORK/probe.png" $((x + 4)) $((y + 4)))"
    ((red < 100 && green < 100 && blue < 100))
}

expect_colour_in() {  # WHAT X Y WIDTH HEIGHT HEX: some pixel in the area is of that colour
    local colours
    colours=$(convert "$E2E_LAST_SHOT" -crop "$4x$5+$2+$3" -format %c histogram:info:)
    grep -qi "#$6" <<<"$colours" || e2e_fail "$1 holds no pixel of #$6"
}

dark_session() {  # NAME SETTING...
    local name=$1 dialog=""
    shift
    E2E_PROGRAM_ENV=("$@")
    e2e_start_program
    e2e_keys_to_main Return
    e2e_wait_window dialog "$E2E_DIALOG_TITLE"  # titled under every theme
    e2e_wait_until 5 drawn_dark "$dialog"  # drawn, not only mapped
    e2e_shot "$name-file-dialog"
    read -r x y _ <<<"$(e2e_outer_geometry "$dialog")"
    expect_pixel "the file dialog's background" $((x + 4)) $((y + 4)) dark
    e2e_focus "$dialog"
    e2e_keys Escape
    e2e_wait_window_gone "$dialog"

    e2e_choose_file /home/user/notes.txt Return  # chosen only, never converted
    e2e_wait_until 5 e2e_window_shows_colour "$E2E_MAIN" 0000FF  # the path, drawn in blue
    e2e_shot "$name"
    # Without a window manager the window's client area starts at its designed place.
    expect_pixel "the background left of the caption" $((778 + 3)) $((122 + 30)) light
    expect_pixel "the background between the labels and the buttons" $((778 + 30)) $((122 + 60)) light
    expect_pixel "the face of a button" $((778 + 264 + 20)) $((122 + 72 + 10)) light
    expect_colour_in "the caption" $((778 + 8)) $((122 + 16)) 83 29 FF0000
    expect_colour_in "the path" $((778 + 96)) $((122 + 16)) 200 29 0000FF
    e2e_close_main_window
    e2e_expect_exit 0
}

dark_session dark-theme QT_STYLE_OVERRIDE=Adwaita-Dark
dark_session dark-gtk-theme QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
