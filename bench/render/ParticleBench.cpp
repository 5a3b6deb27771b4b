// One effect of five particle systems at their limit of 100 particles each (500 particles), updated and
// drawn once per frame on the recording device, and the cost of starting such an effect.
// Reports time per frame and particles per second, and the update against a flat loop over the same
// particles and curves in the same run.

#include <benchmark/benchmark.h>
#include "tests/support/TempFolder.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "foundation/Random.h"
#include "foundation/TimeCurve.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/Image.h"
#include "render/ImageFiles.h"
#include "render/ParticleEffectLibrary.h"
#include "render/RenderDevice.h"

namespace {

// 120 frames of 1/60 s each advance an effect by 2 s before it is measured.
constexpr float kFrame = 1.0f / 60;
constexpr int kWarmFrames = 120;

// Each curve has three keys, at times 0, 0.5 and 1, each with a lower and an upper value. The
// middle lower value is the mean of the two ends; for red, 200 and 100 give 150.
std::string Param(const char* name, float a0, float a1, float b0, float b1)
{
    return std::string("<Param name=\"") + name + "\"><Key time=\"0\" valueLower=\"" + std::to_string(a0) +
           "\" valueUpper=\"" + std::to_string(a1) + "\"/><Key time=\"0.5\" valueLower=\"" +
           std::to_string((a0 + b0) / 2) + "\" valueUpper=\"" + std::to_string((a1 + b1) / 1.5f) +
           "\"/><Key time=\"1\" valueLower=\"" + std::to_string(b0) + "\" valueUpper=\"" + std::to_string(b1) +
           "\"/></Param>";
}

std::string Colours()
{
    // Every system gets the same colour, size and angle curves. Alpha falls from 255 to 0 over a
    // particle's life.
    return Param("red", 200, 255, 100, 200) + Param("green", 100, 255, 50, 100) + Param("blue", 50, 255, 0, 50) +
           Param("alpha", 255, 255, 0, 0) + Param("size", 4, 8, 1, 2) + Param("angle", 0, 0, 90, 360);
}

// Curve and velocity systems over every emitter shape, one of them animated and one oriented.
std::string EffectFile()
{
    // Shared by all five systems, so each system is capped at 100 particles, and all of them use
    // the one texture written by Scene.
    const std::string common = " texture=\"spark.png\" numOfParticles=\"100\" lifeInitial=\"1\" "
                               "lifeVariation=\"0.3\" startTime=\"1\"";
    // Five systems: velocity, oriented ellipse, non-additive rectangle, animated line, and evenly
    // spread with separate x and y scaling. Together they cover the update's branches.
    return "<Effects version=\"2\"><Effect name=\"Busy\">"
           "<ParticleSystem" + common + " isVelocity=\"true\" emitterRange=\"360\">" +
           Colours() + Param("v", 100, 200, 10, 20) + Param("spin", 0, 0, 30, 90) + "</ParticleSystem>"
           "<ParticleSystem" + common + " emitterType=\"ellipse\" ellipseRHor=\"80\" ellipseRVert=\"40\" "
           "ellipseThickness=\"10\" orientParticles=\"true\">" +
           Colours() + Param("x", 0, 0, 20, 40) + Param("y", 0, 0, 50, 80) + "</ParticleSystem>"
           "<ParticleSystem" + common + " emitterType=\"rect\" rectWidth=\"200\" rectHeight=\"50\" "
           "additive=\"false\">" + Colours() + Param("y", 0, 0, 60, 90) + "</ParticleSystem>"
           "<ParticleSystem" + common + " emitterType=\"line\" lineLength=\"300\" isVelocity=\"true\" "
           "isAnimation=\"true\" frameWidth=\"4\" frameHeight=\"4\">" +
           Colours() + Param("v", 40, 80, 80, 120) + Param("fps", 10, 20, 10, 20) + "</ParticleSystem>"
           "<ParticleSystem" + common + " isEqual=\"true\" emitterRange=\"360\" isVelocity=\"true\" "
           "isScaledNonproportional=\"true\">" +
           Colours() + Param("v", 150, 150, 0, 0) + Param("ySize", 1, 2, 3, 4) + "</ParticleSystem>"
           "</Effect></Effects>";
}

// A folder with the texture and the effect file, the recording device, and the effect in the library.
struct Scene {
    Scene()
    {
        // The working directory moves into the temporary folder, so that the relative paths of the
        // texture and the effect file resolve there. It is not moved back.
        std::filesystem::current_path(folder);
        std::filesystem::create_directories("textures/Particles");
        PixelBuffer pixels(new uint8_t[16 * 16 * 4]);
        // Byte values wrap in uint8_t, giving a varied texture without a table.
        for (int i = 0; i < 16 * 16 * 4; ++i)
            pixels[i] = uint8_t(i * 37);
        Image image;
        image.SetPixels(16, 16, 4, kPixel8888, true, pixels);
        SavePngImage(image, "textures/Particles/spark.png");
        std::ofstream("busy.xml") << EffectFile();
        Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        // The recording is kept so that the draw benchmarks can empty it.
        recording = D3D8::GetRecording(Render::g_RenderDevice._device);
        g_ParticleEffectLibrary.Load("busy.xml");
        prototype = g_ParticleEffectLibrary.Find("Busy");
    }
    ~Scene()
    {
        // Tears down in the reverse order of setup: the effects first, then the device.
        g_ParticleEffectLibrary.Clear();
        Render::g_RenderDevice.Release();
    }

    // Declared before folder, because members are initialised in declaration order and folder
    // reads temp.Path().
    TempFolder temp{"orv-particle-bench"};
    std::string folder = temp.Path();
    D3D8::Recording* recording = nullptr;
    const ParticleEffect* prototype = nullptr;
};

Scene& TheScene()
{
    // Built on first use and shared by every benchmark and by main, so the folder, device and
    // library are set up only once per process.
    static Scene scene;
    return scene;
}

// A running effect past its first births, so that every particle is alive.
ParticleEffect RunningEffect(Scene& scene)
{
    // The same seed every time, so each call builds the same particles and the runs stay
    // comparable.
    GameSrand(1);
    ParticleEffect effect(scene.prototype);
    effect.SetPositionXY(400, 300);
    effect.Reset();
    for (int i = 0; i < kWarmFrames; ++i)
        effect.Update(kFrame);
    return effect;
}

int Particles(const ParticleEffect& effect)
{
    int count = 0;
    // Sums the live particles of every system; at the limit that is 5 × 100 = 500.
    for (std::size_t i = 0; i < effect.GetSystemCount(); ++i)
        count += effect.GetSystem(i).GetParticleCount();
    return count;
}

void BM_ParticleFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    ParticleEffect effect = RunningEffect(scene);
    int frames = 0;
    for (auto _ : state) {
        effect.Update(kFrame);
        effect.Draw();
        // The recorder keeps every draw; it is emptied now and then so that it does not grow.
        if (++frames % 64 == 0)
            scene.recording->Forget();
    }
    // Taken after the loop. particles/s multiplies the count by the iterations, and kIsRate
    // divides that by the elapsed time.
    state.counters["particles"] = Particles(effect);
    state.counters["particles/s"] =
        benchmark::Counter(double(Particles(effect)) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

void BM_ParticleUpdate(benchmark::State& state)
{
    ParticleEffect effect = RunningEffect(TheScene());
    for (auto _ : state)
        effect.Update(kFrame);
    state.counters["particles/s"] =
        benchmark::Counter(double(Particles(effect)) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    ParticleEffect effect = RunningEffect(scene);
    int frames = 0;
    for (auto _ : state) {
        effect.Draw();
        // The recorder is emptied every 64 draws, as in the frame benchmark.
        if (++frames % 64 == 0)
            scene.recording->Forget();
    }
    state.counters["particles/s"] =
        benchmark::Counter(double(Particles(effect)) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);

// Starting an effect: the copy of the prototype and the reset that builds every particle's curves.
void BM_ParticleStart(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state) {
        // Each iteration copies the prototype and resets it, so one iteration is the full cost of
        // starting an effect.
        ParticleEffect effect(scene.prototype);
        effect.Reset();
        benchmark::DoNotOptimize(effect);
    }
}
BENCHMARK(BM_ParticleStart)->Unit(benchmark::kMicrosecond);

// The baseline: the same particles' curves copied into one array, each particle's curves in a row, and
// a plain loop that ages every particle (a new life where it ends) and evaluates the same curves the
// update evaluates, finding the segment from the first key. What the update adds on top is its own cost.
class FlatLoop {
public:
    explicit FlatLoop(const ParticleEffect& effect)
    {
        // For each system, the same curve list is used for each of its particles. It has seven
        // curves, then v and spin or x and y, plus fps when animated. An animated velocity system
        // has 7 + 2 + 1 = 10.
        for (std::size_t s = 0; s < effect.GetSystemCount(); ++s) {
            const ParticleSystem& system = effect.GetSystem(s);
            std::vector<ParticleParamIndex> evaluated = {kParamSize, kParamAngle, kParamRed,   kParamGreen,
                                                         kParamBlue, kParamAlpha, kParamYSize};
            for (ParticleParamIndex index : system._isVelocity ? std::array{kParamV, kParamSpin}
                                                               : std::array{kParamX, kParamY})
                evaluated.push_back(index);
            if (system._isAnimation)
                evaluated.push_back(kParamFps);
            for (int i = 0; i < system.GetParticleCount(); ++i) {
                const Particle& particle = system.GetParticle(i);
                // Records where this particle's curves start in _curves and how many it has. The
                // curves that follow are pushed in that same order.
                _particles.push_back({particle.age, particle.life, _curves.size(), evaluated.size()});
                for (ParticleParamIndex index : evaluated) {
                    const TimeCurve::Key* keys = particle.tracks.Keys(index);
                    const std::size_t count = particle.tracks.KeyCount(index);
                    // Each curve records where its keys start in _keys and how many there are. The
                    // keys are copied so that the loop reads one contiguous array.
                    _curves.push_back({_keys.size(), count});
                    for (std::size_t k = 0; k < count; ++k)
                        _keys.push_back({keys[k].time, keys[k].value, keys[k].inSlope, keys[k].outSlope});
                }
            }
        }
        // One output value per curve. Update overwrites them and Sum reads them.
        _values.resize(_curves.size());
    }

    void Update(float dt)
    {
        for (Flat& particle : _particles) {
            particle.age += dt;
            // A single subtraction starts a new life. For life 1.2 and age 1.19, one 1/60 s step
            // gives about 1.2067, which becomes 0.0067.
            if (particle.age >= particle.life)
                particle.age -= particle.life;
            // The curves take the normalised age, which runs from 0 at birth towards 1 at the end
            // of life.
            const float t = particle.age / particle.life;
            for (std::size_t c = particle.firstCurve; c < particle.firstCurve + particle.curves; ++c)
                _values[c] = Evaluate(_curves[c], t);
        }
    }

    float Sum() const
    {
        float sum = 0.0f;
        for (float value : _values)
            sum += value;
        return sum;
    }

private:
    struct Key {
        float time, value, inSlope, outSlope;
    };
    struct Curve {
        std::size_t first, count;
    };
    struct Flat {
        float age, life;
        std::size_t firstCurve, curves;
    };

    float Evaluate(const Curve& curve, float x) const
    {
        const Key* keys = &_keys[curve.first];
        // A single key, or a time at or before the first key, gives the first value.
        if (curve.count == 1 || x <= keys[0].time)
            return keys[0].value;
        std::size_t k = 1;
        // Scans from the second key for the first key at or after x. If none is found, x lies past
        // the last key, whose value is held.
        while (k < curve.count && keys[k].time < x)
            ++k;
        if (k == curve.count)
            return keys[k - 1].value;
        const Key& a = keys[k - 1];
        const Key& b = keys[k];
        const float dt = b.time - a.time;
        // A cubic Hermite segment with its slopes scaled by the segment length. At u = 0 it gives
        // a.value. At u = 1 the terms sum to a.value + d, which is b.value.
        const float u = (x - a.time) / dt, m0 = a.outSlope * dt, m1 = b.inSlope * dt, d = b.value - a.value;
        return a.value + u * (m0 + u * ((3 * d - 2 * m0 - m1) + u * (m0 + m1 - 2 * d)));
    }

    std::vector<Key> _keys;
    std::vector<Curve> _curves;
    std::vector<Flat> _particles;
    std::vector<float> _values;
};

void BM_FlatLoop(benchmark::State& state)
{
    FlatLoop flat(RunningEffect(TheScene()));
    for (auto _ : state)
        flat.Update(kFrame);
    // Reading the values after the loop keeps the evaluations from being optimised away.
    benchmark::DoNotOptimize(flat.Sum());
}
BENCHMARK(BM_FlatLoop)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    constexpr int kRounds = 15;
    constexpr int kFramesPerRound = 2000;
    // The flat loop is built from this same effect, so both sides age the same particles over the
    // same curves.
    ParticleEffect effect = RunningEffect(TheScene());
    FlatLoop flat(effect);
    // Each round runs 2000 frames of each side, 15 rounds in all, and Print reports the fastest of
    // them.
    const SideBySide times = CompareSideBySide(
        kRounds,
        [&] {
            for (int i = 0; i < kFramesPerRound; ++i)
                effect.Update(kFrame);
        },
        [&] {
            for (int i = 0; i < kFramesPerRound; ++i)
                flat.Update(kFrame);
            benchmark::DoNotOptimize(flat.Sum());
        });
    times.Print("particle update / flat loop over the same particles and curves, fastest of " +
                    std::to_string(kRounds),
                "target at most 1.3");
    return 0;
}
