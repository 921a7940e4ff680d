#pragma once

// The start-up show request the desktop handed the program, which TApplication::Run follows:
// 3 maximizes the main form, 7 minimizes it, any other shows it normally. Each toolkit defines
// it in a file of its own, so that a window test can link its own in its place.

#include "platform/toolkit/form.h"

// The requests that open the main form otherwise than normally (SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE).
constexpr int kShowMaximized = 3;
constexpr int kShowMinimized = 7;

int StartupShowRequest();

// The window state the main form opens in at the request: maximized at 3, minimized at 7, and
// at any other the state it has.
TWindowState RequestedWindowState(int request, TWindowState otherwise);
