#!/bin/bash
# The main window opens as the start-up show request says: a shortcut set to "maximized" (3) or
# "minimized" (7), here Wine's "start /max" and "start /min", opens it so; without a request it
# opens normally at its stored place and size. The window manager reports the state.
source "$(dirname "$0")/wine_lib.sh"
wine_begin show_request 120 "$@"
e2e_start_window_manager

window_state() {  # WINDOW: the window manager's state atoms, or nothing
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= //p'
}

main_window_in_state() {  # STATE: some window titled like the main window is in it
    local window
    for window in $(xdotool search --name "^$E2E_MAIN_TITLE\$" 2>/dev/null); do
        if [[ $(window_state "$window") == *"$1"* ]]; then
            E2E_MAIN=$window
            return 0
        fi
    done
    return 1
}

show_case() {  # START_OPTION STATE_EXPECTED STATE_REFUSED
    WINE_START=()
    [[ $1 == - ]] || WINE_START=("$1")
    if [[ $1 == /min ]]; then
        # A minimized window is not visible: it is found by its title among all windows.
        e2e_run_program </dev/null &
        E2E_PROGRAM_PID=$!
        e2e_poll "the main window, minimized" main_window_in_state "$2"
        e2e_shot minimized
        # Restored from the taskbar, as a person would, it closes as usual.
        xdotool windowactivate "$E2E_MAIN" 2>/dev/null || e2e_fail "the minimized window could not be restored"
        e2e_focus "$E2E_MAIN"
        e2e_close_main_window
        e2e_expect_exit 0
        return
    fi
    e2e_start_program
    local state
    state=$(window_state "$E2E_MAIN")
    [[ $2 == - || $state == *"$2"* ]] || e2e_fail "start $1: the window state is '$state', expected $2"
    [[ $3 == - || $state != *"$3"* ]] || e2e_fail "start $1: the window state is '$state', not $3 expected"
    e2e_shot "start${1#/}"
    e2e_close_main_window
    e2e_expect_exit 0
}

#         option  state expected                 state refused
show_case -       -                              _NET_WM_STATE_MAXIMIZED_HORZ
show_case /max    _NET_WM_STATE_MAXIMIZED_HORZ   -
show_case /min    _NET_WM_STATE_HIDDEN           -
