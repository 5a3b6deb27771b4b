// The per-frame CPU work of the main-menu scene: every part updated and drawn on the recording device (our
// code plus the recorder, no GPU), its particle effects advanced, against the 16.7 ms of a 60 Hz frame.
// The demo's own scene, once as a new player sees it and once with every stone shown, one appearing and
// sparks running over the others.

#include "gui/EffectObserver.h"
#include "gui/GuiHost.h"
#include "gui/ParticleEffectRunner.h"
#include "menu/MenuScene.h"
#include "menu/MouseMotion.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/ParticleEffectLibrary.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using Render::g_RenderDevice;

class ResourceHost : public Core::GuiHost {
public:
    RectangleTexture* GetTexture(const std::string& name) override { return g_ResourceManager.GetTexture(name); }
};

// The demo's pictures and effects on a recording device, for the whole run.
D3D8::Recording& Recorder()
{
    static D3D8::Recording* recording = [] {
        if (chdir(ORV_DEMO_GAME) != 0)
            std::abort();
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        static ResourceHost host;
        Core::SetGuiHost(&host);
        g_ResourceManager.LoadResource("res/menuscene.xml");
        g_ParticleEffectLibrary.Load("fx/menuscene.xml");
        SetEffectMaker(&MakeParticleEffect);
        return D3D8::GetRecording(g_RenderDevice._device);
    }();
    return *recording;
}

std::unique_ptr<MainMenu::MainMenu> DemoScene()
{
    Recorder();
    TiXmlDocument document;
    if (!document.LoadFile("gui/menu.xml"))
        std::abort();
    for (const TiXmlElement* layer = document.RootElement()->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        const TiXmlElement* controls = layer->FirstChildElement("Controls");
        if (const TiXmlElement* scene = controls ? controls->FirstChildElement("MainMenu") : nullptr)
            return std::make_unique<MainMenu::MainMenu>("1_MainMenu", *scene);
    }
    std::abort();
}

// One frame as the main loop runs it: the mouse sweeping over the left parts, the scene, its effects.
void Frame(MainMenu::MainMenu& scene, D3D8::Recording& recording, int frame)
{
    constexpr float dt = 1.0f / 60.0f;
    MouseMotion::Instance().Update(dt, 150 + int(120 * std::sin(frame * 0.05f)), 300);
    scene.Update(dt);
    g_EffectObserver.Update(dt);
    g_RenderDevice.BeginFrame();
    scene.Draw();
    g_RenderDevice.EndFrame();
    recording.Forget();
}

void Report(benchmark::State& state)
{
    state.counters["budget_ms"] = 1000.0 / 60.0;
}

void BM_DemoSceneNewPlayer(benchmark::State& state)
{
    D3D8::Recording& recording = Recorder();
    auto scene = DemoScene();
    int frame = 0;
    for (auto _ : state)
        Frame(*scene, recording, frame++);
    Report(state);
}
BENCHMARK(BM_DemoSceneNewPlayer)->Unit(benchmark::kMillisecond);

void BM_DemoSceneBusyCalendar(benchmark::State& state)
{
    D3D8::Recording& recording = Recorder();
    auto scene = DemoScene();
    MainMenu::MenuCalendar& calendar = scene->Scene().calendar;
    calendar.ShowStones(8, false, false, MainMenu::StoneProgress{2, 1, 1});
    for (int key = 0; key < 8; ++key)
        calendar.Stone(key).edge->SetSpawnCountdown(0.0f);
    int frame = 0;
    for (auto _ : state) {
        // A stone appears again every 12 s; the others keep their sparks running.
        if (frame % 720 == 0)
            calendar.AppearStone((frame / 720) % 8);
        Frame(*scene, recording, frame++);
    }
    Report(state);
    std::size_t points = 0;
    for (const auto& [key, stone] : calendar.Stones())
        points += stone.edge->Graph().Size();
    state.counters["graph_points"] = double(points);
    state.counters["sparks"] = double(MainMenu::EdgeTraveller::Registered().size());
}
BENCHMARK(BM_DemoSceneBusyCalendar)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
