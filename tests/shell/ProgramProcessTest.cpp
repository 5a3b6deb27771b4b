#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool WaitForText(const std::filesystem::path& path, const std::string& text, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ReadFile(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

// Starts the real program headless on a copy of the demo in a folder of its own, lets it draw for a
// moment and asks it to close the way a session manager does (SIGTERM).
TEST(ProgramProcess, RunsHeadlessAndShutsDownOnTermination)
{
    const TempFolder temp("orvanthe_run");
    const std::filesystem::path folder = temp.Path();
    std::filesystem::copy(ORVANTHE_DEMO, folder, std::filesystem::copy_options::recursive);
    // The test is about the loop; the splash pictures would add four seconds before it.
    std::filesystem::remove_all(folder / "fsdata");
    std::filesystem::remove_all(folder / "screenbranding");
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(90);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
        execl(ORVANTHE_PROGRAM, ORVANTHE_PROGRAM, static_cast<char*>(nullptr));
        _exit(91);
    }

    const std::filesystem::path dataFolder = folder / "data" / "Tamberlo Entertainment" / "Orvanthe";
    const std::filesystem::path log = dataFolder / "log.htm";
    const bool started = WaitForText(log, "Start main loop", std::chrono::seconds(30));
    if (started)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << ReadFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string text = ReadFile(log);
    const auto start = text.find("Start main loop");
    const auto end = text.find("Application shutdown!");
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_LT(start, end);
    // "Start main loop" in Blue, "Application shutdown!" in DarkBlue.
    EXPECT_NE(text.rfind("Blue", start + 30), std::string::npos);
    EXPECT_NE(text.find("DarkBlue", end > 120 ? end - 120 : 0), std::string::npos);
    EXPECT_NE(text.find("System information"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "GameInfo.xml"));
}
