// The real program, headless on the demo, on each of its main screens for a fixed number of frames: the
// CPU time per frame of the game's own thread and of the whole process (the software renderer's threads
// rasterise beside the game), their share of the 16.7 ms a frame has at 60 Hz, and the whole process in
// full-screen layers: what one translucent picture over the whole game area costs in the same run, less
// the empty frame (clear and present only). The target is a quarter of the budget on every screen.
// Each screen is measured as the game draws it (frames composed over the last one) and beside it with
// every draw drawn and with fixed-function texture stages only, the baselines in the same run.
//
//     frame_bench [--texels]
//
// --texels adds, per screen, the pixels drawn per frame in full-screen layers and which layers and
// widgets draw them (pixels asked: what the draws cover; drawn: what was filled after composition), and
// the batches (draw calls, each with its state) the renderer was given per frame.
#include "support/DemoSession.h"

#include "platform/d3d8/D3D8Composition.h"
#include "render/RenderDevice.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 300;
constexpr int kCountedFrames = 60;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kTargetShare = 0.25;
constexpr double kLayerPixels = 800.0 * 600.0;
constexpr std::size_t kLabelsShown = 12;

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
std::vector<std::pair<std::string, D3D8::DrawStatistics>> g_Texels;
bool g_CountTexels = false;

IDirect3DDevice8* Device() { return Render::g_RenderDevice._device; }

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

// The same frames with one of the back end's savings switched off, a baseline in the same run: drawn
// whole, every draw as it comes ("every draw"), or with fixed-function texture stages only.
DemoTest::DemoSession::Step MeasureWithout(const std::string& screen, const char* baseline,
                                           void (*set)(IDirect3DDevice8*, bool))
{
    auto measure = std::make_shared<DemoTest::DemoSession::Step>(Measure(screen + ", " + baseline));
    auto started = std::make_shared<bool>(false);
    return [=](DemoTest::Driver& d) {
        if (!*started) {
            set(Device(), false);
            *started = true;
        }
        if (!(*measure)(d))
            return false;
        set(Device(), true);
        return true;
    };
}

constexpr const char* kEveryDraw = "every draw";
constexpr const char* kFixedFunction = "fixed-function";

// The pixels kCountedFrames frames draw, by layer and widget.
DemoTest::DemoSession::Step CountTexels(const std::string& screen)
{
    auto frames = std::make_shared<int>(0);
    return [=](DemoTest::Driver&) {
        if (!g_CountTexels)
            return true;
        if (*frames == 0) {
            Render::g_RenderDevice.SetDrawLabelling(true);
            D3D8::CollectDrawStatistics(Device(), true);
        }
        if (++*frames <= kCountedFrames)
            return false;
        g_Texels.emplace_back(screen, D3D8::TakeDrawStatistics(Device()));
        D3D8::CollectDrawStatistics(Device(), false);
        Render::g_RenderDevice.SetDrawLabelling(false);
        return true;
    };
}

// A screen's three measurements and its picture.
void MeasureScreen(DemoTest::DemoSession& session, const std::string& screen)
{
    session.Do("picture of the " + screen, [screen](DemoTest::Driver&) {
        std::string name = "frame-" + screen + ".png";
        for (char& c : name)
            c = c == ' ' ? '-' : c;
        DemoTest::SaveScreenshot(name);
    });
    session.WaitFor(screen, Measure(screen), 120)
        .WaitFor(screen + ", every draw", MeasureWithout(screen, kEveryDraw, D3D8::SetFrameComposition), 120)
        .WaitFor(screen + ", fixed-function", MeasureWithout(screen, kFixedFunction, D3D8::SetStagePrograms), 120)
        .WaitFor(screen + ", pixels", CountTexels(screen), 60);
}

// Frames that only clear the back buffer and present it.
void MeasureEmptyFrames(DemoTest::Driver&)
{
    D3D8::SetFrameComposition(Device(), false);
    const Sample start;
    for (int i = 0; i < kFrames; ++i) {
        Render::g_RenderDevice.BeginFrame();
        Render::g_RenderDevice.EndFrame();
    }
    g_Figures.insert(g_Figures.begin(), Figure("empty frame", start, Sample()));
    D3D8::SetFrameComposition(Device(), true);
}

// Frames that clear, lay one translucent picture over the whole game area and present: what each
// full-screen layer of a screen costs, most of it the software renderer's. Drawn as it comes; beside it
// composed, where the picture never changes and a frame costs only the copy of the kept picture; and
// drawn as it comes with the fixed-function texture stage.
void MeasureOneLayerFrames(DemoTest::Driver&)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const std::vector<D3DCOLOR> texels(std::size_t(1024) * 1024, 0x80336699);
    IDirect3DTexture8* texture = device.CreateTexture(1024, 1024, true, texels.data(), 4);
    const char* const names[] = {"one layer", "one layer, kept (the copy)", "one layer, fixed-function"};
    for (int kind = 0; kind < 3; ++kind) {
        const bool composed = kind == 1;
        D3D8::SetFrameComposition(Device(), composed);
        D3D8::SetStagePrograms(Device(), kind != 2);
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
        g_Figures.insert(g_Figures.begin() + 1 + kind, Figure(names[kind], start, Sample()));
    }
    device.ReleaseTexture(texture);
    D3D8::SetFrameComposition(Device(), true);
    D3D8::SetStagePrograms(Device(), true);
}

const char* Verdict(double ms)
{
    return ms / kBudgetMs <= kTargetShare ? "" : "OVER";
}

void ReportTexels()
{
    for (const auto& [screen, counts] : g_Texels) {
        const double frames = counts.frames > 0 ? counts.frames : 1;
        std::printf("\n%s: pixels per frame in full-screen layers: asked %.2f, drawn %.2f, copied %.2f;\n"
                    "  changed since the last frame %.2f, unchanged before the first change %.2f; batches %.1f\n",
                    screen.c_str(), counts.asked / frames / kLayerPixels, counts.drawn / frames / kLayerPixels,
                    counts.copied / frames / kLayerPixels, counts.changed / frames / kLayerPixels,
                    counts.steady / frames / kLayerPixels, counts.batches / frames);
        std::printf("  %-48s %7s %7s %7s\n", "layer/widget", "asked", "drawn", "changed");
        for (std::size_t i = 0; i < counts.labels.size() && i < kLabelsShown; ++i) {
            const D3D8::DrawStatistics::Label& label = counts.labels[i];
            std::printf("  %-48s %7.3f %7.3f %7.3f\n", label.name.empty() ? "(frame)" : label.name.c_str(),
                        label.asked / frames / kLayerPixels, label.drawn / frames / kLayerPixels,
                        label.changed / frames / kLayerPixels);
        }
    }
}

void Report(DemoTest::Driver&)
{
    const double emptyMs = g_Figures.size() > 0 ? g_Figures[0].processMs : 0.0;
    const double layerMs = g_Figures.size() > 1 ? g_Figures[1].processMs - emptyMs : 0.0;
    std::printf("ms per frame over %d frames; share of the %.1f ms budget at 60 Hz, target at most %.0f %%;\n"
                "layers: the whole process less the empty frame, in one layer's cost (%.2f ms)\n",
                kFrames, kBudgetMs, kTargetShare * 100.0, layerMs);
    std::printf("%-28s %11s %7s %5s %13s %7s %5s %6s %7s\n", "screen", "game thread", "budget", "",
                "whole process", "budget", "", "layers", "wall");
    bool gameWithin = true, allWithin = true;
    for (const Figure& figure : g_Figures) {
        const bool composed = figure.screen.find(kEveryDraw) == std::string::npos &&
                              figure.screen.find(kFixedFunction) == std::string::npos &&
                              figure.screen != "empty frame" && figure.screen.rfind("one layer", 0) != 0;
        if (composed) {
            gameWithin = gameWithin && !*Verdict(figure.threadMs);
            allWithin = allWithin && !*Verdict(figure.processMs);
        }
        std::printf("%-28s %11.2f %6.1f%% %5s %13.2f %6.1f%% %5s %6.2f %7.2f\n", figure.screen.c_str(),
                    figure.threadMs, figure.threadMs / kBudgetMs * 100.0, Verdict(figure.threadMs), figure.processMs,
                    figure.processMs / kBudgetMs * 100.0, Verdict(figure.processMs),
                    layerMs > 0 ? (figure.processMs - emptyMs) / layerMs : 0.0, figure.wallMs);
    }
    std::printf("game thread: %s; whole process: %s\n",
                gameWithin ? "every screen within the target" : "some screen over the target",
                allWithin ? "every screen within the target" : "some screen over the target");
    ReportTexels();
    std::fflush(stdout);
}

DemoTest::DemoSession::Step TopIs(const std::string& layer)
{
    return [layer](DemoTest::Driver& d) { return d.TopLayer() == layer; };
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--texels") == 0) {
            g_CountTexels = true;
        } else {
            std::fprintf(stderr, "usage: frame_bench [--texels]\n");
            return 2;
        }
    }
    DemoTest::DemoSession session("frame_bench");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Wait(2.0)
        .Do("empty frames", MeasureEmptyFrames)
        .Do("one full-screen layer", MeasureOneLayerFrames);
    MeasureScreen(session, "menu scene");
    session.Do("press Map", [](DemoTest::Driver& d) { d.ClickWidget("Menu", "Map"); })
        .WaitFor("map is up", TopIs("Map"))
        .Wait(2.0);
    MeasureScreen(session, "map");
    session.Do("press Play", [](DemoTest::Driver& d) { d.ClickWidget("Map", "z_Play"); })
        .WaitFor("field is up", TopIs("Field"), 10)
        .Wait(3.0);
    MeasureScreen(session, "field in play");
    session.Do("leave the level", [](DemoTest::Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the field asks first", TopIs("LeaveLevel"), 10)
        .Do("confirm", [](DemoTest::Driver& d) { d.ClickWidget("LeaveLevel", "Leave"); })
        .WaitFor("map again", TopIs("Map"), 10)
        .Do("back to the menu", [](DemoTest::Driver& d) { d.ClickWidget("Map", "z_Back"); })
        .WaitFor("menu again", TopIs("Menu"), 10)
        .Do("press Story", [](DemoTest::Driver& d) { d.ClickWidget("Menu", "Story"); })
        .Wait(2.0);
    MeasureScreen(session, "story page");
    session.Do("report", Report);
    return session.Run() ? 0 : 1;
}
