#!/bin/bash
# The application title comes from the program file's name: cut at its first ".", every
# character after the first lowered. It captions the failure box and the application window.
# The program is copied under other names and started from there.
source "$(dirname "$0")/wine_lib.sh"
wine_begin title_rule 90 "$@"

# The application window has no size and need not be visible: every window is looked at.
has_window_titled() {  # TITLE
    local window
    for window in $(xdotool search . 2>/dev/null); do
        [[ $(e2e_window_title "$window") == "$1" ]] && return 0
    done
    return 1
}

program=$E2E_PROGRAM
title_case() {  # PROGRAM_FILE_NAME TITLE
    E2E_PROGRAM="$E2E_WORK/$1"
    cp "$program" "$E2E_PROGRAM"
    E2E_BOX_TITLE=$2
    e2e_start_program
    has_window_titled "$2" || e2e_fail "no application window titled '$2'"
    e2e_choose_file "$(wine_path "$E2E_FILES/missing.txt")" Return
    e2e_keys_to_main Tab Return
    e2e_dismiss_failure_box "box-of-$2"
    e2e_close_main_window
    e2e_expect_exit 0
}

#          program file name   title
title_case CONVERT.EXE         Convert
title_case my.tool.exe         my
title_case ZaMeNa2.Exe         Zamena2
