// The per-frame work of a stage background: updating and drawing its sprites on the recording device
// (our code plus the recorder, no GPU), the whole stage and the two costliest kinds alone.

#include "game/backgrounds/Background.h"
#include "game/backgrounds/SE_FlagWave.h"
#include "game/backgrounds/SmokeStrip.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Render::g_RenderDevice;

// A recording device and the shared textures the sprites name, for the whole run.
D3D8::Recording& Recorder()
{
    // Runs once, on the first call. It initialises the render device on the recording window and
    // registers a 64 x 64 texture under each name the sprites use, so their lookups find it. Later
    // calls reuse the same recording.
    static D3D8::Recording* recording = [] {
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        for (const char* id : {"Sky", "Flag", "Petal", "Ray", "Smoke", "Drop", "Cloud", "Fire"}) {
            auto* texture = new RectangleTexture(64, 64, 255);
            texture->Upload(true);
            g_ResourceManager._textures.Add(id, texture, std::string(id) + ".png", "Bench");
        }
        // The recorder attached to the device that Init just made.
        return D3D8::GetRecording(g_RenderDevice._device);
    }();
    return *recording;
}

// Holds one sprite of each type plus three petals. Every texture name matches one registered in
// Recorder.
const char* const kStage = R"(<Background name="Bench">
    <Sprite texture="Sky"/>
    <Sprite type="Ray" texture="Ray" n="8" x="690" y="600" aMin="-35" aMax="35" direction="180" renderMode="add"/>
    <Sprite type="Clouds" texture="Cloud" x="40" y="470" v="12"/>
    <Sprite type="FlagWave" texture="Flag" x="560" y="330" nX="7" nY="3" ampX="3" ampY="6"/>
    <Sprite type="FireGlare" texture="Fire" alphaMin="90" alphaMax="230"/>
    <Sprite type="Petal" texture="Petal" x="300" y="430" path="170"/>
    <Sprite type="Petal" texture="Petal" x="340" y="450" path="190"/>
    <Sprite type="Petal" texture="Petal" x="380" y="420" path="160" rot="true"/>
    <Sprite type="Wind" v="4" t="1.5" durat="5"/>
    <Sprite type="Rain" texture="Drop" n="60" state="1" tdR="1000"/>
    <Sprite type="Smoke" texture="Smoke" pointsPathKey="4" x0="182" y0="170" h0="8" x1="190" y1="250" h1="18"
            x2="205" y2="330" h2="28" x3="225" y3="420" h3="40"/>
</Background>)";

// The returned element lives inside document, so each caller declares the document and keeps it in
// scope for as long as the sprite is built from it.
const TiXmlElement& Parsed(TiXmlDocument& document, const char* xml)
{
    document.Parse(xml);
    return *document.RootElement();
}

void BM_StageFrame(benchmark::State& state)
{
    D3D8::Recording& recording = Recorder();
    TiXmlDocument document;
    // Built from the whole stage, so one timed iteration updates and draws every sprite.
    Background background(Parsed(document, kStage));
    for (auto _ : state) {
        background.Update(1.0f / 60.0f);
        background.Draw();
        // Called after every frame, as in the other two benchmarks, so recorded calls do not pile
        // up across iterations.
        recording.Forget();
    }
}
BENCHMARK(BM_StageFrame);

void BM_FlagWaveDraw(benchmark::State& state)
{
    D3D8::Recording& recording = Recorder();
    // Passes range - 1 as nX and nY. For example, Arg 8 gives nX = nY = 7, and the item count
    // below is 8 x 8 = 64 per frame.
    const std::string xml = R"(<Sprite type="FlagWave" texture="Flag" nX=")" + std::to_string(state.range(0) - 1) +
                            R"(" nY=")" + std::to_string(state.range(0) - 1) + R"("/>)";
    TiXmlDocument document;
    SE_FlagWave flag(Parsed(document, xml.c_str()));
    for (auto _ : state) {
        flag.Update(1.0f / 60.0f);
        flag.Draw();
        recording.Forget();
    }
    // Items are range squared per frame, so the three arguments can be compared per item.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_FlagWaveDraw)->Arg(4)->Arg(8)->Arg(16);

void BM_SmokeStripDraw(benchmark::State& state)
{
    D3D8::Recording& recording = Recorder();
    TiXmlDocument document;
    // The same smoke sprite as in kStage, timed on its own.
    SmokeStrip smoke(Parsed(document, R"(<Sprite type="Smoke" texture="Smoke" pointsPathKey="4" x0="182" y0="170"
        h0="8" x1="190" y1="250" h1="18" x2="205" y2="330" h2="28" x3="225" y3="420" h3="40"/>)"));
    for (auto _ : state) {
        smoke.Update(1.0f / 60.0f);
        smoke.Draw();
        recording.Forget();
    }
}
// No item count is set, so this one reports time per frame only.
BENCHMARK(BM_SmokeStripDraw);

} // namespace

BENCHMARK_MAIN();
