// The real game played at random for a while (a seeded random player, every frame a full step of game
// time) and started again whenever it ends by itself. The run fails on a crash or a failed exit, an error
// line in "log.htm", resident memory that keeps growing from screen to screen, or a frame that takes more
// than a second of the machine's time.
//
// The suite plays a minute of game time for each of a few seeds. tools/soak.sh plays longer (an hour, say,
// also under the sanitizers) with these settings, which also repeat a failed run:
//   ORV_SOAK_SEED=N          the seed (of the player and of the game's generator) instead of the suite's
//   ORV_SOAK_SECONDS=S       seconds of game time to play
//   ORV_SOAK_FRAME_LIMIT=S   the longest frame allowed, in seconds of process time (1)
//   ORV_SOAK_VERBOSE=1       prints each action of the player, and each screen with its resident memory
#include "shell/RandomPlayer.h"
#include "support/DemoSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using DemoTest::Driver;

constexpr double kSuiteSeconds = 60.0;
// Resident memory is read once a screen has been up this long (its pictures are loaded by then).
constexpr double kSettleSeconds = 2.0;
// Samples a game needs before its memory is judged, and the rise over its first half that counts as growth:
// a screen seen for the first time late in a game may keep a few pictures' worth of memory.
constexpr std::size_t kJudgedSamples = 16;
constexpr long kGrowthKb = 64 * 1024;

double EnvNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atof(text) : fallback;
}

long ResidentKb()
{
    long pages = 0, resident = 0;
    if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the games tell the test, in memory shared with their processes.
struct Figures {
    static constexpr int kScreens = 64;
    static constexpr int kName = 40;
    // This game.
    double seconds = 0.0;
    bool playedOut = false;
    long frames = 0;
    long residentFirstKb = 0;
    long residentPeakKb = 0;
    int samples = 0;
    // Every game so far.
    double worstCpu = 0.0;
    double worstWall = 0.0;
    char worstScreen[kName] = {};
    int screens = 0;
    char screenNames[kScreens][kName] = {};
    int visits[kScreens] = {};

    void Visit(const std::string& screen)
    {
        int i = 0;
        while (i < screens && screen != screenNames[i])
            ++i;
        if (i == screens) {
            if (screens == kScreens)
                return;
            std::snprintf(screenNames[screens++], kName, "%s", screen.c_str());
        }
        ++visits[i];
    }
};

Figures* SharedFigures()
{
    void* memory = mmap(nullptr, sizeof(Figures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : new (memory) Figures();
}

// Watches one game from inside: its frames' cost, its screens and its resident memory at each screen.
class Watch {
public:
    Watch(Figures& figures, double frameLimit) : _figures(figures), _frameLimit(frameLimit) {}

    void Frame(Driver& d)
    {
        const double cpu = ProcessSeconds(), wall = WallSeconds();
        const std::string screen = d.TopLayer();
        if (_frames++ > 0) {
            const double frameCpu = cpu - _cpu, frameWall = wall - _wall;
            if (frameCpu > _figures.worstCpu) {
                _figures.worstCpu = frameCpu;
                std::snprintf(_figures.worstScreen, Figures::kName, "%s", screen.c_str());
            }
            _figures.worstWall = std::max(_figures.worstWall, frameWall);
            EXPECT_LE(frameCpu, _frameLimit) << "a frame on \"" << screen << "\" took " << frameCpu
                                             << " s of process time (" << frameWall << " s wall) after "
                                             << d.Seconds() << " s of game time";
        }
        _cpu = cpu;
        _wall = wall;
        _figures.frames = _frames;
        if (screen != _screen) {
            _screen = screen;
            _screenSince = d.Seconds();
            _sampled = false;
            _figures.Visit(screen);
        }
        if (!_sampled && d.Seconds() - _screenSince >= kSettleSeconds) {
            _sampled = true;
            Sample(screen, d.Seconds());
        }
    }

private:
    void Sample(const std::string& screen, double seconds)
    {
        const long kb = ResidentKb();
        _resident.push_back(kb);
        _figures.samples = int(_resident.size());
        if (_resident.size() == 1)
            _figures.residentFirstKb = kb;
        _figures.residentPeakKb = std::max(_figures.residentPeakKb, kb);
        if (std::getenv("ORV_SOAK_VERBOSE"))
            std::printf("[soak] %8.1f s  %-24s %7ld kB\n", seconds, screen.c_str(), kb);
        // Memory that keeps growing: most of the last quarter's samples lie well above every sample of the
        // first half.
        const std::size_t n = _resident.size();
        if (_reported || n < kJudgedSamples)
            return;
        const long firstHalfPeak = *std::max_element(_resident.begin(), _resident.begin() + long(n / 2));
        std::vector<long> lastQuarter(_resident.end() - long(n / 4), _resident.end());
        std::nth_element(lastQuarter.begin(), lastQuarter.begin() + long(lastQuarter.size() / 2), lastQuarter.end());
        const long median = lastQuarter[lastQuarter.size() / 2];
        if (median > firstHalfPeak + kGrowthKb) {
            _reported = true;
            ADD_FAILURE() << "resident memory keeps growing: " << median << " kB over the last " << n / 4
                          << " screens against at most " << firstHalfPeak << " kB over the first " << n / 2
                          << " (" << seconds << " s of game time, on \"" << screen << "\")";
        }
    }

    Figures& _figures;
    double _frameLimit;
    long _frames = 0;
    double _cpu = 0.0, _wall = 0.0;
    std::string _screen;
    double _screenSince = 0.0;
    bool _sampled = false;
    bool _reported = false;
    std::vector<long> _resident;
};

class Soak : public testing::TestWithParam<unsigned> {};

TEST_P(Soak, ARandomPlayerLeavesNoErrorNoGrowingMemoryAndNoSlowFrame)
{
    const unsigned seed = unsigned(EnvNumber("ORV_SOAK_SEED", GetParam()));
    const double total = EnvNumber("ORV_SOAK_SECONDS", kSuiteSeconds);
    const double frameLimit = EnvNumber("ORV_SOAK_FRAME_LIMIT", 1.0);
    std::printf("[soak] seed %u, %.0f s of game time (ORV_SOAK_SEED=%u ORV_SOAK_SECONDS=%.0f repeats it)\n", seed,
                total, seed, total);
    std::fflush(stdout);
    Figures* figures = SharedFigures();
    ASSERT_NE(figures, nullptr);

    setenv("ORV_DEMO_SEED", std::to_string(seed).c_str(), 1);
    DemoTest::DemoSession session("soak");
    unsetenv("ORV_DEMO_SEED");
    session.CountEveryFrameAsAFullStep();
    session.CheckLeaksAtTheEnd();

    const double wallStart = WallSeconds();
    double played = 0.0;
    long frames = 0, peakKb = 0;
    int games = 0;
    while (played < total) {
        ++games;
        const double budget = total - played;
        figures->seconds = 0.0;
        figures->playedOut = false;
        figures->frames = 0;
        figures->samples = 0;
        figures->residentFirstKb = figures->residentPeakKb = 0;
        auto player = std::make_shared<DemoTest::RandomPlayer>(seed * 7919u + unsigned(games),
                                                              std::getenv("ORV_SOAK_VERBOSE") != nullptr);
        auto watch = std::make_shared<Watch>(*figures, frameLimit);
        // Generous: a loaded machine or the sanitizers slow the game down, never the step's own budget.
        session.WaitForOrTheEnd("random play", [=](Driver& d) {
            watch->Frame(d);
            figures->seconds = d.Seconds();
            if (d.Seconds() >= budget) {
                figures->playedOut = true;
                return true;
            }
            player->Play(d);
            return false;
        }, budget * 6 + 300);
        const bool ran = session.Run();
        played += figures->seconds;
        frames += figures->frames;
        peakKb = std::max(peakKb, figures->residentPeakKb);
        std::printf("[soak] game %d: %.1f s of game time, %ld frames, %s; resident %ld kB at its first screen, "
                    "%ld kB at most over %d screens\n",
                    games, figures->seconds, figures->frames, figures->playedOut ? "played out" : "ended by itself",
                    figures->residentFirstKb, figures->residentPeakKb, figures->samples);
        std::fflush(stdout);
        ASSERT_TRUE(ran) << "seed " << seed << ", game " << games << ", " << played << " s of game time";
        const std::vector<std::string> errors = session.ErrorLines();
        for (const std::string& line : errors)
            ADD_FAILURE() << "log.htm: " << line;
        ASSERT_TRUE(errors.empty()) << "seed " << seed << ", game " << games;
        // A game that ends at once would never use up the time.
        ASSERT_TRUE(figures->playedOut || figures->seconds > 1.0) << "the game ended within a second";
    }

    std::string screens;
    for (int i = 0; i < figures->screens; ++i)
        screens += std::string(i ? ", " : "") + figures->screenNames[i] + " " + std::to_string(figures->visits[i]);
    std::printf("[soak] seed %u: %.0f s of game time in %.0f s, %d games, %ld frames; worst frame %.3f s of process "
                "time (on \"%s\"), %.3f s wall; resident at most %ld kB\n[soak] screens (visits): %s\n",
                seed, played, WallSeconds() - wallStart, games, frames, figures->worstCpu, figures->worstScreen,
                figures->worstWall, peakKb, screens.c_str());
    munmap(figures, sizeof(Figures));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, testing::Values(1u, 2u, 3u));

} // namespace
