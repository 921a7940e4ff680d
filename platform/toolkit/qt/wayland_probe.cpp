#include "wayland_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Object ids: the display is 1; the client picks the ids of the objects it makes.
constexpr std::uint32_t kDisplay = 1;
constexpr std::uint32_t kRegistry = 2;
constexpr std::uint32_t kCallback = 3;
constexpr std::uint16_t kDisplaySync = 0;
constexpr std::uint16_t kDisplayGetRegistry = 1;
constexpr std::uint16_t kDisplayError = 0;
constexpr std::uint16_t kRegistryGlobal = 0;
constexpr std::uint16_t kCallbackDone = 0;
constexpr int kAnswerMilliseconds = 3000;

// A message is the object id, then the size in bytes (header included) in the upper half and
// the opcode in the lower half of one word, then the arguments, each a multiple of four bytes.
void AppendRequest(std::string& out, std::uint32_t object, std::uint16_t opcode, std::uint32_t newId)
{
    const std::uint32_t words[3] = {object, (12u << 16) | opcode, newId};
    out.append(reinterpret_cast<const char*>(words), sizeof words);
}

std::uint32_t WordAt(const std::string& bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    return word;
}

int Connect(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd >= 0 && ::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socketFd);
        return -1;
    }
    return socketFd;
}

// Reads what has come; false when the connection ended or nothing came in time.
bool ReadMore(int socketFd, std::string& bytes)
{
    pollfd waiting{socketFd, POLLIN, 0};
    if (::poll(&waiting, 1, kAnswerMilliseconds) != 1)
        return false;
    char chunk[4096];
    const ssize_t count = ::read(socketFd, chunk, sizeof chunk);
    if (count <= 0)
        return false;
    bytes.append(chunk, static_cast<std::size_t>(count));
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> WaylandGlobals(const std::string& socketPath)
{
    const int socketFd = Connect(socketPath);
    if (socketFd < 0)
        return std::nullopt;
    std::string request;
    AppendRequest(request, kDisplay, kDisplayGetRegistry, kRegistry);
    // The compositor answers sync once it has sent everything asked before it: all globals.
    AppendRequest(request, kDisplay, kDisplaySync, kCallback);
    std::optional<std::vector<std::string>> globals;
    if (::send(socketFd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::vector<std::string> names;
        std::string bytes;
        std::size_t offset = 0;
        bool done = false;
        bool failed = false;
        while (!done && !failed) {
            while (!done && !failed && bytes.size() - offset >= 8) {
                const std::uint32_t object = WordAt(bytes, offset);
                const std::uint32_t sizeAndOpcode = WordAt(bytes, offset + 4);
                const std::size_t size = sizeAndOpcode >> 16;
                const std::uint16_t opcode = sizeAndOpcode & 0xFFFF;
                if (size < 8) {
                    failed = true;
                    break;
                }
                if (bytes.size() - offset < size)
                    break;
                if (object == kDisplay && opcode == kDisplayError) {
                    failed = true;
                } else if (object == kCallback && opcode == kCallbackDone) {
                    done = true;
                } else if (object == kRegistry && opcode == kRegistryGlobal && size >= 16) {
                    // name, then the interface as a string: its length with the NUL, its bytes.
                    const std::uint32_t length = WordAt(bytes, offset + 12);
                    if (length > 0 && 16 + length <= size)
                        names.emplace_back(bytes.data() + offset + 16, length - 1);
                }
                offset += size;
            }
            if (!done && !failed && !ReadMore(socketFd, bytes))
                failed = true;
        }
        if (done)
            globals = std::move(names);
    }
    ::close(socketFd);
    return globals;
}
