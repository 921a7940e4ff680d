#include "platform/toolkit/show_request.h"

// Linux hands a program no show request: it shows its main form normally (10, SW_SHOWDEFAULT).
int StartupShowRequest() { return 10; }
