#pragma once

// The window system Qt opens, chosen once before the application object is made: a platform
// the user names in QT_QPA_PLATFORM as given, else X11 wherever an X display answers, XWayland
// in a Wayland session included (there the window opens at its designed place, the desktop
// draws its title bar and a box comes up over its window on every compositor, which native
// Wayland leaves to each compositor), else native Wayland. A display counts when its socket
// takes a connection, not when a variable merely names it. On Wayland, input methods are turned
// off where the compositor offers no seat, which Qt's text input cannot do without. Nothing else
// of Qt's start is decided here.

#include <string>

struct TWindowSystemChoice {
    // The platforms Qt is to try, in turn ("xcb", "xcb;wayland", "wayland", or what the user
    // gave), empty when none.
    std::string Platform;
    // Why the program cannot start, empty when it can: no display at all, or a Wayland display
    // without Qt's plugin for it.
    std::string Refusal;
};

// Reads the environment and the displays it names; changes nothing.
TWindowSystemChoice ChooseWindowSystem();

// Makes the choice Qt's: sets QT_QPA_PLATFORM unless the user set it (and QT_IM_MODULE, see
// above). When the choice is a refusal, says so on standard error, prefixed with programName,
// and ends the process with exit code 1, before Qt prints anything of its own.
void OpenChosenWindowSystem(const char* programName);
