#include "session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const char* const kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// No transport has this name: both libraries fail to connect at once and start nothing.
const char* const kNoBus = "disabled:";

bool IsSet(const char* value) { return value && *value; }

// The user's bus of a systemd session, which both libraries look for when no address is named;
// only a socket of the user's own counts, as with them.
bool HasUserBus()
{
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (!IsSet(runtimeFolder))
        return false;
    const std::string socket = std::string(runtimeFolder) + "/bus";
    struct stat status {};
    return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::getuid();
}

}  // namespace

void KeepToExistingSessionBus()
{
    if (IsSet(std::getenv(kAddressVariable)) || HasUserBus())
        return;
    ::setenv(kAddressVariable, kNoBus, 1);
}
