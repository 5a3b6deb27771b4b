#pragma once

// A child program that writes a file is started again and again and killed with SIGKILL at a random moment
// of its work: what it leaves must always be a whole file.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace KillTest {

inline pid_t Start(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Runs the program to its end: its exit status, or -1 when it did not start or end normally.
inline int RunToEnd(const std::string& program, const std::vector<std::string>& args)
{
    const pid_t pid = Start(program, args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// How long a run to its end takes (start-up and one write): the kill moments are spread around it, so
// slow builds (sanitizers) and loaded machines still see kills before, inside and after writes.
struct Window {
    std::chrono::microseconds shortest, longest;
};
inline Window TimedRunToEnd(const std::string& program, const std::vector<std::string>& args, int& status)
{
    const auto start = std::chrono::steady_clock::now();
    status = RunToEnd(program, args);
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return Window{std::max(std::chrono::microseconds(1000), took / 4),
                  std::max(std::chrono::microseconds(20000), took * 3)};
}

// Starts the program, lets it work for a random time between the bounds and kills it with `signal`. True
// when the signal ended it (it was still at work); false when it had ended on its own or never started.
inline bool StartAndKill(const std::string& program, const std::vector<std::string>& args, std::mt19937& random,
                         const Window& window, int signal = SIGKILL)
{
    const std::chrono::microseconds shortest = window.shortest, longest = window.longest;
    const pid_t pid = Start(program, args);
    if (pid < 0)
        return false;
    std::uniform_int_distribution<long> wait(long(shortest.count()), long(longest.count()));
    std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
    kill(pid, signal);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// Names in the folder that start with the prefix (the temporaries killed writes left behind).
inline int CountNamesStartingWith(const std::string& folder, const std::string& prefix)
{
    int count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind(prefix, 0) == 0)
                ++count;
        closedir(dir);
    }
    return count;
}

} // namespace KillTest
