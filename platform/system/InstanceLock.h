#pragma once

#include <string>

namespace System {

// One running copy per user: an exclusive lock on a file, held for the life of the process, and a local
// socket beside it through which a later start asks the running one to come to the front.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process holds the lock "<folder>/<name>.lock"; that process is then asked to
    // raise its window. False when this process now holds it, or when no lock could be made at all.
    bool AnotherIsRunning(const std::string& folder, const std::string& name);

    // True once for every later start that asked since the last call; never blocks.
    bool TakeRaiseRequest();

private:
    int _lockFd = -1;
    int _listenFd = -1;
    std::string _socketPath;
};

} // namespace System
