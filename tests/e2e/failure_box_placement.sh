#!/bin/bash
# The failure box comes up centred over the window the user works in, whole on the screen,
# every time: under a window manager, on a busy machine, at 1920 x 1080 with a scale of 1.5,
# and also when "Заменить" is pressed through the accessibility interface instead of the
# keyboard. A fresh program each time, as the box once went to the screen's top-left corner,
# its title bar off the screen, in about one start in ten there. The output "+" (no file
# chosen) leads to a full device, so that every press fails.
E2E_SCREEN=1920x1080x24
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin failure_box_placement 150 "$@"
REPEATS=12
READER=(/usr/bin/python3 "$(dirname "$0")/screen_reader.py")
if ! command -v stress >/dev/null; then
    echo "SKIP: the package stress (a busy machine) is not installed"
    exit 77
fi

stress --cpu 2 >/dev/null 2>&1 &
stress_pid=$!
e2e_at_end "kill $stress_pid; wait $stress_pid || true"
e2e_start_window_manager
e2e_start_session_bus
ln -s /dev/full "$E2E_FILES/+"
E2E_PROGRAM_ENV=(QT_SCALE_FACTOR=1.5 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)

expect_over_main_window() {  # BOX RUN
    local bx by bw bh mx my mw mh
    read -r bx by bw bh <<<"$(e2e_outer_geometry "$1")"
    read -r mx my mw mh <<<"$(e2e_outer_geometry "$E2E_MAIN")"
    local dx=$(((bx + bw / 2) - (mx + mw / 2))) dy=$(((by + bh / 2) - (my + mh / 2)))
    echo "run $2: box at $bx,$by ${bw}x$bh, main window at $mx,$my ${mw}x$mh"
    ((bx >= 0 && by >= 0 && bx + bw <= 1920 && by + bh <= 1080)) \
        || e2e_fail "run $2: the box's frame at $bx,$by ${bw}x$bh is not whole on the screen"
    ((dx * dx <= 20 * 20 && dy * dy <= 40 * 40)) \
        || e2e_fail "run $2: the box's frame at $bx,$by ${bw}x$bh is not centred over the main window at $mx,$my ${mw}x$mh"
}

for run in $(seq "$REPEATS"); do
    e2e_start_program
    sleep "$E2E_SETTLE_SECONDS"  # the frame comes a moment after the window
    if ((run % 2)); then
        e2e_keys_to_main Tab Return
    else
        "${READER[@]}" press "$E2E_PROGRAM_PID" "Заменить" 10 || e2e_fail "run $run: could not press Заменить"
    fi
    box=""
    e2e_wait_window box "$E2E_BOX_TITLE"
    sleep "$E2E_SETTLE_SECONDS"  # a window manager's late move would show by now
    expect_over_main_window "$box" "$run"
    ((run > 2)) || e2e_shot "box-$run"
    e2e_focus "$box"
    e2e_keys Return
    e2e_wait_window_gone "$box"
    e2e_close_main_window
    e2e_expect_exit 0
done
