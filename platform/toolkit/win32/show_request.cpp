/*
 * Gives the launcher's requested window show state, or SW_SHOWDEFAULT when it set none.
 */
#include "platform/toolkit/show_request.h"

#include <windows.h>

int StartupShowRequest()
{
    STARTUPINFOA info{};
    info.cb = sizeof info;
    GetStartupInfoA(&info);
    return (info.dwFlags & STARTF_USESHOWWINDOW) ? info.wShowWindow : SW_SHOWDEFAULT;
}
