#!/bin/bash
# The main window opens as the start-up show request says. Wine's "start /max" hands the program
# request 3, as a shortcut set to "maximized" does on Windows, and the window opens maximized;
# "start /min" hands it 2, which, like every request but 3 and 7, shows the window normally
# (request 7, a minimized start, is pinned by the Windows window tests, which start the program
# with it themselves). Without a request it opens normally too. The window manager reports the
# state.
source "$(dirname "$0")/wine_lib.sh"
wine_begin show_request 120 "$@"

show_case() {  # START_OPTION STATE_EXPECTED STATE_REFUSED
    WINE_START=()
    [[ $1 == - ]] || WINE_START=("$1")
    e2e_start_program
    local state
    state=$(xprop -id "$E2E_MAIN" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= //p')
    [[ $2 == - || $state == *"$2"* ]] || e2e_fail "start $1: the window state is '$state', expected $2"
    [[ $3 == - || $state != *"$3"* ]] || e2e_fail "start $1: the window state is '$state', not $3 expected"
    e2e_shot "start${1#/}"
    e2e_close_main_window
    e2e_expect_exit 0
}

#         option  state expected                 state refused
show_case -       -                              _NET_WM_STATE_MAXIMIZED_HORZ
show_case /max    _NET_WM_STATE_MAXIMIZED_HORZ   -
show_case /min    -                              _NET_WM_STATE_HIDDEN
