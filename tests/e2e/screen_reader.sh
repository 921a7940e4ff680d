#!/bin/bash
# What a screen reader finds in the window, through AT-SPI on a session bus of the test's own:
# a frame named "Form1"; the caption "Файло:" and the path as labels whose name and text are
# their whole captions, the path also where it reaches past the window, the caption first and
# the label for the path, the path labelled by it; the two buttons named by their captions. A newly chosen path is announced as the label's new name. The trees read
# are kept beside the screenshots.
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin screen_reader 60 "$@"

# Debian's own Python, which has pyatspi, whatever other Python comes first in PATH.
READER=(/usr/bin/python3 "$(dirname "$0")/screen_reader.py")

expect_node() {  # TREE LINE: the tree holds that node, at any depth
    grep -qxF -- "$2" <<<"$(sed 's/^ *//' <<<"$1")" || {
        echo "$1" >&2
        e2e_fail "the screen reader's tree has no node: $2"
    }
}

# A reader reads the caption before the path it labels.
expect_caption_first() {  # TREE
    local caption path
    caption=$(grep -n 'label "Файло:"' <<<"$1" | cut -d: -f1 | head -n 1)
    path=$(grep -n 'labelled-by "Файло:"' <<<"$1" | cut -d: -f1 | head -n 1)
    [[ -n $caption && -n $path ]] && ((caption < path)) || {
        echo "$1" >&2
        e2e_fail "the caption does not come before the path it labels"
    }
}

e2e_start_session_bus
E2E_PROGRAM_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
e2e_start_program

tree=$("${READER[@]}" tree "$E2E_PROGRAM_PID" 10) || e2e_fail "the tree could not be read"
echo "$tree" >"$E2E_SHOTS/screen_reader-at-start.txt"
grep -qx '  frame "Form1"' <<<"$tree" || { echo "$tree" >&2; e2e_fail "the program's window is no frame named Form1"; }
expect_node "$tree" 'label "Файло:" label-for " " text "Файло:"'
expect_node "$tree" 'label " " labelled-by "Файло:" text " "'
expect_caption_first "$tree"
expect_node "$tree" 'push button "Выбор файла"'
expect_node "$tree" 'push button "Заменить"'

path="$E2E_FILES/a folder with a name long enough to reach past the window/file.txt"
"${READER[@]}" announced "$E2E_PROGRAM_PID" "$path" 20 >"$E2E_WORK/announced" &
listener=$!
e2e_poll "the screen reader to listen" grep -q listening "$E2E_WORK/announced"
e2e_choose_file "$path" Return  # chosen only, never converted
wait "$listener" || e2e_fail "the new path was not announced"

tree=$("${READER[@]}" tree "$E2E_PROGRAM_PID" 10) || e2e_fail "the tree could not be read"
echo "$tree" >"$E2E_SHOTS/screen_reader-path-chosen.txt"
expect_node "$tree" "label \"Файло:\" label-for \"$path\" text \"Файло:\""
expect_node "$tree" "label \"$path\" labelled-by \"Файло:\" text \"$path\""
expect_caption_first "$tree"
e2e_close_main_window
e2e_expect_exit 0
