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

    enum class State { First, Another, NoLock };

    // Takes the lock "<folder>/<name>.lock". Another: a running process holds it and has been asked to
    // raise its window. NoLock: no lock file could be made in that folder.
    State Acquire(const std::string& folder, const std::string& name);

    // True once for every later start that asked since the last call; never blocks.
    bool TakeRaiseRequest();

private:
    int _lockFd = -1;
    int _listenFd = -1;
    std::string _socketPath;
};

} // namespace System
