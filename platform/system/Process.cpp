/*
 * Starts other programs with posix_spawn and reaps them with waitpid. Spawn builds the argument
 * vector and starts the child; RunAndWait then reaps it on the calling thread, while Launch hands
 * the reaping to a detached thread so the caller goes on at once.
 */
#include "platform/system/Process.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace System {

namespace {

void WaitFor(pid_t pid)
{
    int status = 0;
    // waitpid is retried only when a signal interrupts it; any other failure ends the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

bool Spawn(const std::string& program, const std::vector<std::string>& arguments, bool searchPath, pid_t& pid)
{
    // posix_spawn wants a null-terminated array of mutable strings.
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers point into `strings`, which must live until the spawn call returns.
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const int error = searchPath ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                                 : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    return error == 0;
}

} // namespace

bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments)
{
    pid_t pid = 0;
    if (!Spawn(program, arguments, false, pid))
        return false;
    WaitFor(pid);
    // True means the program started and ended, whatever its exit status.
    return true;
}

bool Launch(const std::string& tool, const std::vector<std::string>& arguments)
{
    pid_t pid = 0;
    if (!Spawn(tool, arguments, true, pid))
        return false;
    // The thread reaps the child so it does not linger as a zombie after it exits.
    std::thread(WaitFor, pid).detach();
    return true;
}

} // namespace System
