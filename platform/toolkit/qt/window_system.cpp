#include "window_system.h"

#include "wayland_probe.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kPlatformVariable = "QT_QPA_PLATFORM";
// A remote X server that does not answer within this time counts as unreachable; a local
// socket answers at once.
constexpr int kConnectMilliseconds = 2000;

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool ConnectsToUnixSocket(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // The abstract name's leading NUL and the file name's closing one each take one byte.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const bool connected = ::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(socketFd);
    return connected;
}

bool ConnectsToTcpPort(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool connected = false;
    for (const addrinfo* entry = found; entry && !connected; entry = entry->ai_next) {
        const int socketFd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socketFd < 0)
            continue;
        if (::connect(socketFd, entry->ai_addr, entry->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            pollfd waiting{socketFd, POLLOUT, 0};
            int error = 0;
            socklen_t errorLength = sizeof error;
            connected = ::poll(&waiting, 1, kConnectMilliseconds) == 1 &&
                        ::getsockopt(socketFd, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 && error == 0;
        }
        ::close(socketFd);
    }
    ::freeaddrinfo(found);
    return connected;
}

// DISPLAY is [host]:number[.screen]. Without a host (or with "unix") the server listens on a
// local socket, in the abstract name space on Linux and as a file beside it; with a host, on
// TCP port 6000 + number (as ssh -X forwards it).
bool XDisplayReachable()
{
    const std::string display = Variable("DISPLAY");
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = display.substr(0, colon);
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (host.empty() || host == "unix") {
        const std::string socket = "/tmp/.X11-unix/X" + number;
        return ConnectsToUnixSocket(socket, true) || ConnectsToUnixSocket(socket, false);
    }
    return ConnectsToTcpPort(host, 6000 + std::atoi(number.c_str()));
}

// As the Wayland client library finds its compositor: WAYLAND_DISPLAY (by default
// "wayland-0"), a path of its own or a name in the runtime folder; empty when there is none.
std::string WaylandSocketPath()
{
    std::string name = Variable("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    if (name.front() == '/')
        return name;
    const std::string runtimeFolder = Variable("XDG_RUNTIME_DIR");
    return runtimeFolder.empty() ? std::string() : runtimeFolder + "/" + name;
}

// A socket handed over in WAYLAND_SOCKET counts as it is.
bool WaylandDisplayReachable()
{
    return !Variable("WAYLAND_SOCKET").empty() || ConnectsToUnixSocket(WaylandSocketPath(), false);
}

// Qt's Wayland text input takes the keyboard's seat for granted and crashes in the first line
// edit it draws on a compositor that offers no seat (a headless one, a kiosk). There input
// methods are turned off, as typing is not possible anyway; an input method the user named
// is left as it is.
void KeepTextInputToSeat()
{
    if (!Variable("QT_IM_MODULE").empty() || !Variable("WAYLAND_SOCKET").empty())
        return;
    const auto globals = WaylandGlobals(WaylandSocketPath());
    if (globals && std::find(globals->begin(), globals->end(), "wl_seat") == globals->end())
        ::setenv("QT_IM_MODULE", "none", 1);
}

bool PluginHasKey(const QString& file, const QString& key)
{
    const QJsonArray keys = QPluginLoader(file)
                                .metaData()
                                .value(QStringLiteral("MetaData"))
                                .toObject()
                                .value(QStringLiteral("Keys"))
                                .toArray();
    for (const QJsonValue& candidate : keys) {
        if (candidate.toString().compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Whether Qt would find a platform plugin for key: in the folders Qt searches, each plugin
// read for its keys without being loaded.
bool PlatformPluginInstalled(const QString& key)
{
    QStringList folders;
    const QString ownFolder = QString::fromLocal8Bit(Variable("QT_QPA_PLATFORM_PLUGIN_PATH"));
    if (!ownFolder.isEmpty())
        folders << ownFolder;
    const QStringList pluginFolders =
        QString::fromLocal8Bit(Variable("QT_PLUGIN_PATH")).split(u':', Qt::SkipEmptyParts);
    for (const QString& folder : pluginFolders)
        folders << folder + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
            if (PluginHasKey(dir.filePath(file), key))
                return true;
        }
    }
    return false;
}

}  // namespace

TWindowSystemChoice ChooseWindowSystem()
{
    const std::string given = Variable(kPlatformVariable);
    if (!given.empty())
        return {given, {}};
    const bool waylandReachable = WaylandDisplayReachable();
    // The X display comes first. Qt tries the platforms in turn, so an X server that refuses
    // the user (XWayland of another user, as after su) still leaves the Wayland display.
    if (XDisplayReachable())
        return {waylandReachable ? "xcb;wayland" : "xcb", {}};
    if (!waylandReachable)
        return {{}, "needs a graphical session: no X11 or Wayland display"};
    if (!PlatformPluginInstalled(QStringLiteral("wayland")))
        return {{},
                "the Wayland display needs Qt's Wayland platform plugin, which is not installed "
                "(install the package qt6-wayland)"};
    return {"wayland", {}};
}

void OpenChosenWindowSystem(const char* programName)
{
    const TWindowSystemChoice choice = ChooseWindowSystem();
    if (!choice.Refusal.empty()) {
        std::fprintf(stderr, "%s: cannot start: %s\n", programName, choice.Refusal.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    ::setenv(kPlatformVariable, choice.Platform.c_str(), 1);
    // Also where Wayland comes second: an X server that refuses the user leaves Qt to it.
    if (choice.Platform.find("wayland") != std::string::npos)
        KeepTextInputToSeat();
}
