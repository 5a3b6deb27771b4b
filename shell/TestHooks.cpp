/*
 * Test-only hooks driven by environment variables. Crash raises one of five faults by name so the
 * crash handler can be exercised; any other name does nothing and start-up goes on. The wait hook
 * appends "ready" to a marker file, then polls every 10 ms for a bring-to-front request and after
 * that for "go" in the same file. It gives up silently once the given number of seconds has
 * passed.
 */
#include "shell/TestHooks.h"

#include "shell/SingleInstance.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

// Volatile, so each read happens at run time and the compiler cannot fold the division by zero or
// the recursion's exit test.
volatile int g_Zero = 0;
volatile int g_NeverReached = -1;

// Each level holds a 4 KB frame and reads it after the recursive call, so the calls cannot become
// a loop. Depth counts up from 0 and does not reach -1, so the recursion goes on until the stack
// overflows.
int Recurse(int depth)
{
    if (depth == g_NeverReached)
        return 0;
    volatile char frame[4096];
    frame[0] = char(depth);
    return Recurse(depth + 1) + frame[0];
}

// Reading a mapped page whose file has shrunk away raises SIGBUS.
void PastTheEndOfAMappedFile()
{
    FILE* file = std::tmpfile();
    const int fd = fileno(file);
    if (ftruncate(fd, 8192) != 0)
        return;
    void* pages = mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0);
    if (pages == MAP_FAILED || ftruncate(fd, 0) != 0)
        return;
    // Offset 4096 is the start of the second page, which lies wholly past the end of the file once
    // it is truncated to 0.
    g_Zero = static_cast<volatile char*>(pages)[4096];
}

// The faults are the point: the sanitizer build must let them reach the crash handler.
__attribute__((no_sanitize("undefined"))) void Crash(const std::string& kind)
{
    if (kind == "segv")
        *static_cast<volatile int*>(nullptr) = 1;
    else if (kind == "fpe")
        g_Zero = 7 / g_Zero;
    else if (kind == "stack")
        g_Zero = Recurse(0);
    else if (kind == "abort")
        std::abort();
    else if (kind == "bus")
        PastTheEndOfAMappedFile();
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
    // Waits for a second start's request, then for the test's "go" before start-up goes on.
    Mark(marker, "ready");
    // atoi gives 0 for text that is not a number, so the loop does not run and the hook returns at
    // once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(wait));
    bool raised = false;
    while (std::chrono::steady_clock::now() < until) {
        if (!raised && BringToFrontRequested()) {
            Mark(marker, "raised");
            raised = true;
        }
        std::ifstream in(marker);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // "go" counts only after the raise has been seen. The whole file is read each time, so
        // "go" anywhere in it ends the wait.
        if (raised && text.find("go") != std::string::npos)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
