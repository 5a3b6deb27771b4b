#include "shell/TestHooks.h"

#include "shell/SingleInstance.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

volatile int g_Zero = 0;
volatile int g_NeverReached = -1;

int Recurse(int depth)
{
    if (depth == g_NeverReached)
        return 0;
    volatile char frame[4096];
    frame[0] = char(depth);
    return Recurse(depth + 1) + frame[0];
}

void Crash(const std::string& kind)
{
    if (kind == "segv")
        *static_cast<volatile int*>(nullptr) = 1;
    else if (kind == "fpe")
        g_Zero = 7 / g_Zero;
    else if (kind == "stack")
        g_Zero = Recurse(0);
    else if (kind == "abort")
        std::abort();
}

void Mark(const char* path, const char* text)
{
    std::ofstream(path, std::ios::app) << text << "\n";
}

} // namespace

void RunTestHooks()
{
    if (const char* kind = std::getenv("ORVANTHE_TEST_CRASH"))
        Crash(kind);
    const char* wait = std::getenv("ORVANTHE_TEST_WAIT_RAISE");
    const char* marker = std::getenv("ORVANTHE_TEST_MARKER");
    if (!wait || !marker)
        return;
    Mark(marker, "ready");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(wait));
    while (std::chrono::steady_clock::now() < until) {
        if (BringToFrontRequested()) {
            Mark(marker, "raised");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
