/*
 * Decides whether there is a desktop to open windows on by connecting to the sockets the
 * environment names and hanging up at once. Wayland is tried first, X11 only when that fails. Both
 * checks build a socket path and leave the probe to one helper; nothing is kept between calls.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/entry/entry.h"

namespace entry {

namespace {

bool ConnectUnix(const std::string& path, bool abstract) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the cleared address already holds.
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    // A file path counts its terminator, an abstract name its leading zero: the 17 characters of
    // /tmp/.X11-unix/X0 give 18 either way.
    const socklen_t len =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
    ::close(fd);
    return ok;
}

bool WaylandReachable() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return false;
    // An absolute value is the socket itself and needs no XDG_RUNTIME_DIR.
    if (name[0] == '/')
        return ConnectUnix(name, false);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && ConnectUnix(std::string(runtime) + "/" + name, false);
}

// ":N" and "unix:N" (with an optional ".screen") are the local server's socket; a display
// on another host is taken as reachable, the window system finds out.
bool X11Reachable() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    std::string d = display;
    std::size_t colon = d.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string host = d.substr(0, colon);
    if (!host.empty() && host != "unix")
        return true;
    std::string number = d.substr(colon + 1);
    // ":0.1" leaves "0"; without a dot the whole text stays.
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::string path = "/tmp/.X11-unix/X" + number;
    return ConnectUnix(path, false) || ConnectUnix(path, true);
}

}  // namespace

bool DisplayReachable() {
    return WaylandReachable() || X11Reachable();
}

}  // namespace entry
