/*
 * Allows one running process per lock file through flock, and gives that process a Unix socket
 * through which later starts can ask for its window. In Acquire, the process that gets the lock
 * recreates the socket and listens on it. A process that loses connects to the socket, sends one
 * byte and reports Another. TakeRaiseRequest is polled and drains pending connections without
 * blocking, counting only those from the same effective user. The destructor closes the socket and
 * removes its file, and closing the lock descriptor releases the lock.
 */
#include "platform/system/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace System {

namespace {

bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminator; with Linux's 108-byte array that leaves 107
    // characters.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void AskToRaise(const std::string& socketPath)
{
    sockaddr_un address{};
    if (!SocketAddress(socketPath, address))
        return;
    // Non-blocking, so a running process that does not accept cannot hold up the new start.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const char request = 'R';
        (void)!::send(fd, &request, 1, MSG_NOSIGNAL);
    }
    ::close(fd);
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (_listenFd >= 0) {
        ::close(_listenFd);
        ::unlink(_socketPath.c_str());
    }
    if (_lockFd >= 0)
        ::close(_lockFd);
}

InstanceLock::State InstanceLock::Acquire(const std::string& folder, const std::string& name)
{
    const std::string base = folder + "/" + name;
    // A process that already holds this lock (the game started again in one process) keeps it.
    if (_lockFd >= 0 && _socketPath == base + ".sock")
        return State::First;
    _socketPath = base + ".sock";
    // Never truncated and never followed through a link: the file only carries the lock.
    _lockFd = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (_lockFd < 0)
        return State::NoLock;
    // LOCK_NB fails at once with EWOULDBLOCK when another process holds the lock; any other error
    // counts as NoLock.
    if (::flock(_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(_lockFd);
        _lockFd = -1;
        if (!held)
            return State::NoLock;
        AskToRaise(_socketPath);
        return State::Another;
    }

    // A socket file left by a crashed run is stale: only the lock holder listens.
    sockaddr_un address{};
    // A socket path that is too long still wins the lock, but without a raise socket.
    if (!SocketAddress(_socketPath, address))
        return State::First;
    ::unlink(_socketPath.c_str());
    _listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // If bind or listen fails, _listenFd stays -1 and TakeRaiseRequest reports nothing, but the
    // lock is still held.
    if (_listenFd >= 0 &&
        (::bind(_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
         ::listen(_listenFd, 4) != 0)) {
        ::close(_listenFd);
        _listenFd = -1;
    }
    return State::First;
}

bool InstanceLock::TakeRaiseRequest()
{
    if (_listenFd < 0)
        return false;
    bool asked = false;
    for (;;) {
        // Accepts until the queue is empty, so several waiting starts count as one request.
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            break;
        ucred peer{};
        socklen_t size = sizeof peer;
        // The byte sent is never read: a connection from the same effective user is enough.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid())
            asked = true;
        ::close(fd);
    }
    return asked;
}

} // namespace System
