// The real program, headless on the demo, on each of its main screens for a fixed number of frames: the
// CPU time per frame of the game's own thread and its share of the 16.7 ms a frame has at 60 Hz, against
// an empty frame (clear and present only) in the same run; the target is a quarter of the budget on every
// screen. Beside it the CPU time of the whole process (the software renderer's threads rasterise in
// parallel with the game) and the wall-clock time per frame, and what one full-screen layer costs.
#include "support/DemoSession.h"

#include "render/RenderDevice.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 300;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kTargetShare = 0.25;

double ClockMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The three clocks at one moment.
struct Sample {
    double thread = ClockMs(CLOCK_THREAD_CPUTIME_ID);
    double process = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
    double wall = ClockMs(CLOCK_MONOTONIC);
};

struct Figure {
    std::string screen;
    double threadMs = 0.0;  // per frame
    double processMs = 0.0;
    double wallMs = 0.0;

    Figure(std::string name, const Sample& start, const Sample& end)
        : screen(std::move(name)), threadMs((end.thread - start.thread) / kFrames),
          processMs((end.process - start.process) / kFrames), wallMs((end.wall - start.wall) / kFrames)
    {
    }
};

std::vector<Figure> g_Figures;

// Counts kFrames frames of whatever is on the screen and keeps their CPU time per frame.
DemoTest::DemoSession::Step Measure(const std::string& screen)
{
    auto frames = std::make_shared<int>(0);
    auto start = std::make_shared<Sample>();
    return [=](DemoTest::Driver&) {
        if (*frames == 0)
            *start = Sample();
        if (++*frames <= kFrames)
            return false;
        g_Figures.emplace_back(screen, *start, Sample());
        return true;
    };
}

// Frames that only clear the back buffer and present it.
void MeasureEmptyFrames(DemoTest::Driver&)
{
    const Sample start;
    for (int i = 0; i < kFrames; ++i) {
        Render::g_RenderDevice.BeginFrame();
        Render::g_RenderDevice.EndFrame();
    }
    g_Figures.insert(g_Figures.begin(), Figure("empty frame", start, Sample()));
}

// Frames that clear, lay one translucent picture over the whole game area and present: what each
// full-screen layer of a screen costs, most of it the software renderer's.
void MeasureOneLayerFrames(DemoTest::Driver&)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const std::vector<D3DCOLOR> texels(std::size_t(1024) * 1024, 0x80336699);
    IDirect3DTexture8* texture = device.CreateTexture(1024, 1024, true, texels.data(), 4);
    const Sample start;
    for (int i = 0; i < kFrames; ++i) {
        device.BeginFrame();
        device.SetVirtualScreen();
        device.SetAlphaBlending(true);
        device.SetBlendMode(0);
        device.BindTexture(texture, 1, 1);
        device.DrawQuadScaledUV(0, 0, 800, 600, 800.0f / 1024.0f, 600.0f / 1024.0f);
        device.PopVirtualScreen();
        device.EndFrame();
    }
    g_Figures.insert(g_Figures.begin() + 1, Figure("one layer", start, Sample()));
    device.ReleaseTexture(texture);
}

const char* Verdict(double ms)
{
    return ms / kBudgetMs <= kTargetShare ? "" : "OVER";
}

void Report(DemoTest::Driver&)
{
    std::printf("ms per frame over %d frames; share of the %.1f ms budget at 60 Hz, target at most %.0f %%\n",
                kFrames, kBudgetMs, kTargetShare * 100.0);
    std::printf("%-16s %12s %8s %5s %12s %8s %5s %8s\n", "screen", "game thread", "budget", "", "all threads",
                "budget", "", "wall");
    bool gameWithin = true, allWithin = true;
    for (const Figure& figure : g_Figures) {
        gameWithin = gameWithin && !*Verdict(figure.threadMs);
        allWithin = allWithin && !*Verdict(figure.processMs);
        std::printf("%-16s %12.2f %7.1f%% %5s %12.2f %7.1f%% %5s %8.2f\n", figure.screen.c_str(), figure.threadMs,
                    figure.threadMs / kBudgetMs * 100.0, Verdict(figure.threadMs), figure.processMs,
                    figure.processMs / kBudgetMs * 100.0, Verdict(figure.processMs), figure.wallMs);
    }
    std::printf("game thread: %s; with the software renderer's threads: %s\n",
                gameWithin ? "every screen within the target" : "some screen over the target",
                allWithin ? "every screen within the target" : "some screen over the target");
    std::fflush(stdout);
}

DemoTest::DemoSession::Step TopIs(const std::string& layer)
{
    return [layer](DemoTest::Driver& d) { return d.TopLayer() == layer; };
}

} // namespace

int main()
{
    DemoTest::DemoSession session("frame_bench");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Wait(2.0)
        .Do("empty frames", MeasureEmptyFrames)
        .Do("one full-screen layer", MeasureOneLayerFrames)
        .WaitFor("menu scene", Measure("menu scene"), 120)
        .Do("press Map", [](DemoTest::Driver& d) { d.ClickWidget("Menu", "Map"); })
        .WaitFor("map is up", TopIs("Map"))
        .Wait(2.0)
        .WaitFor("map", Measure("map"), 120)
        .Do("press Play", [](DemoTest::Driver& d) { d.ClickWidget("Map", "z_Play"); })
        .WaitFor("field is up", TopIs("Field"), 10)
        .Wait(3.0)
        .WaitFor("field in play", Measure("field in play"), 120)
        .Do("leave the level", [](DemoTest::Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("map again", TopIs("Map"), 10)
        .Do("back to the menu", [](DemoTest::Driver& d) { d.ClickWidget("Map", "z_Back"); })
        .WaitFor("menu again", TopIs("Menu"), 10)
        .Do("press Story", [](DemoTest::Driver& d) { d.ClickWidget("Menu", "Story"); })
        .Wait(2.0)
        .WaitFor("story page", Measure("story page"), 120)
        .Do("report", Report);
    return session.Run() ? 0 : 1;
}
