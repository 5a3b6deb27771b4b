// 10,000 textured quads a frame (four textures, two blend modes) through the render device, against
// a hand-written OpenGL loop that draws the same quads from one client array per texture run.
// Runs under SDL_VIDEODRIVER=offscreen; prints time per frame for both and their ratio.

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/d3d8/D3D8Capture.h"
#include "platform/d3d8/D3D8Composition.h"
#include "platform/d3d8/D3D8Window.h"
#include "render/RenderDevice.h"

namespace {

using Render::g_RenderDevice;

constexpr int kQuads = 10000;
// With 10,000 quads, that makes 200 runs. The texture changes every 50 quads, and the blend mode
// every 250. Since 250 is a multiple of 50, no run spans a blend change.
constexpr int kRun = 50;  // quads in a row with one texture, like one widget's or one effect's
constexpr int kTextures = 4;
constexpr int kSize = 16;
constexpr int kFrames = 60;
constexpr int kRounds = 5;

struct Quad {
    int x, y;
    int texture;
    bool additive;
};

std::vector<Quad> MakeQuads()
{
    std::vector<Quad> quads;
    unsigned state = 1;
    auto next = [&state] {
        // A fixed starting state, so the same quad layout is built on every run. Each call yields
        // 15 bits, 0 to 32767.
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    };
    for (int i = 0; i < kQuads; ++i)
        quads.push_back(Quad{next() % (800 - kSize), next() % (600 - kSize), (i / kRun) % kTextures,
                             (i / (kRun * 5)) % 2 == 1});
    return quads;
}

std::vector<D3DCOLOR> TexturePixels(int seed)
{
    std::vector<D3DCOLOR> pixels(32 * 32);
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = D3DCOLOR(0x80 + (i % 32) * 4) << 24 | D3DCOLOR(seed * 60) << 16 | D3DCOLOR(i * 7 & 0xFF) << 8 | 0x40;
    return pixels;
}

struct Times {
    double wall = 0, process = 0, thread = 0;
};

double Seconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    // Reads any of the three clocks as seconds, so each can be differenced the same way.
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class DrawFrame>
Times TimeFrames(DrawFrame drawFrame)
{
    // All three clocks start together, and each difference is divided by the frame count and
    // scaled to milliseconds per frame.
    const double wall = Seconds(CLOCK_MONOTONIC), process = Seconds(CLOCK_PROCESS_CPUTIME_ID),
                 thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int frame = 0; frame < kFrames; ++frame) {
        drawFrame();
        // Waits for the GPU each frame, so that queued work is charged to the frame that issued
        // it.
        glFinish();
    }
    return Times{(Seconds(CLOCK_MONOTONIC) - wall) / kFrames * 1e3,
                 (Seconds(CLOCK_PROCESS_CPUTIME_ID) - process) / kFrames * 1e3,
                 (Seconds(CLOCK_THREAD_CPUTIME_ID) - thread) / kFrames * 1e3};
}

// The way the game draws a sprite: its own matrix, its texture bound, one quad.
void DeviceFrame(const std::vector<Quad>& quads, IDirect3DTexture8* const* textures, bool present = true)
{
    g_RenderDevice.BeginFrame();
    g_RenderDevice.SetVirtualScreen();
    g_RenderDevice.SetAlphaBlending(true);
    for (const Quad& q : quads) {
        // The additive flag picks blend mode 2, otherwise mode 0, matching the baseline's GL_ONE
        // or GL_ONE_MINUS_SRC_ALPHA.
        g_RenderDevice.SetBlendMode(q.additive ? 2 : 0);
        g_RenderDevice.BindTexture(textures[q.texture], 1, 1);
        g_RenderDevice.PushMatrix();
        const float at[3] = {float(q.x), float(q.y), 0.0f};
        g_RenderDevice.Translate(at);
        g_RenderDevice.DrawQuad(0, 0, kSize, kSize);
        g_RenderDevice.PopMatrix();
    }
    g_RenderDevice.PopVirtualScreen();
    if (present)
        g_RenderDevice.EndFrame();
}

struct GLVertex {
    float x, y, u, v;
};

void BaselineFrame(SDL_Window* window, const std::vector<Quad>& quads, const GLuint* textures,
                   std::vector<GLVertex>& vertices, bool present = true)
{
    // Sets every piece of state it depends on each frame, because the device may have changed any
    // of it in between.
    glViewport(0, 0, 800, 600);
    glClearColor(60 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps one unit to one pixel over the 800 × 600 viewport, with the origin at the bottom left.
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Everything the device may have left differently.
    for (GLenum capability : {GL_DEPTH_TEST, GL_ALPHA_TEST, GL_FOG, GL_CULL_FACE, GL_CLIP_PLANE0, GL_CLIP_PLANE1,
                              GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
        glDisable(capability);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    std::size_t i = 0;
    while (i < quads.size()) {
        const Quad& first = quads[i];
        std::size_t end = i;
        vertices.clear();
        // Collects consecutive quads that share a texture and a blend mode. With this layout, each
        // run is 50 quads, or 300 vertices.
        for (; end < quads.size() && quads[end].texture == first.texture && quads[end].additive == first.additive;
             ++end) {
            const float x0 = float(quads[end].x), y0 = float(quads[end].y), x1 = x0 + kSize, y1 = y0 + kSize;
            // Two triangles, six vertices per quad, with the texture corners at 0 and 1.
            vertices.insert(vertices.end(), {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1},
                                             {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}});
        }
        glBindTexture(GL_TEXTURE_2D, textures[first.texture]);
        glBlendFunc(GL_SRC_ALPHA, first.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // The pointers refer to this run's vertices. glDrawArrays reads them before the next run
        // clears the vector.
        glVertexPointer(2, GL_FLOAT, sizeof(GLVertex), &vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(GLVertex), &vertices[0].u);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        i = end;
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (present)
        SDL_GL_SwapWindow(window);
}

std::vector<unsigned char> ReadPicture()
{
    std::vector<unsigned char> pixels(800 * 600 * 4);
    // Reads the whole window as RGBA from the bottom-left corner. Both pictures are read the same
    // way, so they compare pixel for pixel.
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Takes the upper middle value; with 5 rounds, that is the third of the sorted times.
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    // An overwrite argument of 0 keeps any driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // headless unless asked otherwise
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("render_bench: no video (%s); try SDL_VIDEODRIVER=offscreen\n", SDL_GetError());
        return 1;
    }
    D3D8::SetWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, D3D8::WindowFlags() | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::printf("render_bench: no OpenGL window (%s)\n", SDL_GetError());
        return 1;
    }
    g_RenderDevice.Init(D3D8::HandleFromWindow(window), true);
    // Without a ready device, the comparison means nothing, so the bench stops here.
    if (!g_RenderDevice.IsReady()) {
        std::printf("render_bench: no OpenGL 2.1 context\n");
        return 1;
    }
    // The draw path itself is measured: composed, frames that repeat would draw nothing, and the
    // hand-written loop draws into the window the device would leave unbound.
    D3D8::SetFrameComposition(g_RenderDevice._device, false);

    const std::vector<Quad> quads = MakeQuads();
    IDirect3DTexture8* deviceTextures[kTextures];
    GLuint glTextures[kTextures];
    glGenTextures(kTextures, glTextures);
    for (int t = 0; t < kTextures; ++t) {
        const std::vector<D3DCOLOR> pixels = TexturePixels(t);
        // The device and GL textures are made from the same pixels, so both paths sample identical
        // images.
        deviceTextures[t] = g_RenderDevice.CreateTexture(32, 32, true, pixels.data(), 4);
        glBindTexture(GL_TEXTURE_2D, glTextures[t]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    std::vector<GLVertex> vertices;
    // Room for one run of 300 vertices, so that the baseline's inserts do not allocate inside the
    // timed frames.
    vertices.reserve(kRun * 6);
    auto device = [&] { DeviceFrame(quads, deviceTextures); };
    auto baseline = [&] { BaselineFrame(window, quads, glTextures, vertices); };
    // The two share one context; each frame sets up all the state it draws with. The device caches
    // what it set, so the baseline's changes are undone by a reset of its cache between rounds.
    auto resetDevice = [] { g_RenderDevice.SwitchMode(1); };

    // Both must draw the same picture for the times to compare.
    BaselineFrame(window, quads, glTextures, vertices, false);
    // Drawn without a swap, so that the back buffer still holds the picture when it is read.
    const std::vector<unsigned char> expected = ReadPicture();
    SDL_GL_SwapWindow(window);
    // Clears the device's cached state after the baseline's GL calls, before the device draws.
    resetDevice();
    DeviceFrame(quads, deviceTextures, false);
    std::vector<D3DCOLOR> corner;
    D3D8::ReadBackBuffer(g_RenderDevice._device, 0, 0, 1, 1, corner);  // draws what the device still holds
    const std::vector<unsigned char> drawn = ReadPicture();
    g_RenderDevice.EndFrame();
    int differing = 0, largest = 0;
    // Compares only the three colour bytes of each pixel, steps 4 bytes at a time, and ignores
    // alpha. It counts the pixels that differ and keeps the largest difference.
    for (std::size_t i = 0; i < drawn.size(); i += 4) {
        int difference = 0;
        for (int c = 0; c < 3; ++c)
            difference = std::max(difference, std::abs(int(drawn[i + c]) - int(expected[i + c])));
        differing += difference > 0;
        largest = std::max(largest, difference);
    }
    std::printf("render_bench: the pictures differ in %d of %d pixels, by at most %d of 255\n", differing, 800 * 600,
                largest);

    // One untimed warm-up frame set for each side before the measured rounds.
    TimeFrames(baseline);
    resetDevice();
    TimeFrames(device);
    std::vector<double> deviceWall, deviceProcess, deviceThread, baseWall, baseProcess, baseThread;
    // The two sides are interleaved within every round, and the device cache is reset before each
    // device pass. Slow drift then affects both sides alike.
    for (int round = 0; round < kRounds; ++round) {
        const Times b = TimeFrames(baseline);
        resetDevice();
        const Times d = TimeFrames(device);
        baseWall.push_back(b.wall), baseProcess.push_back(b.process), baseThread.push_back(b.thread);
        deviceWall.push_back(d.wall), deviceProcess.push_back(d.process), deviceThread.push_back(d.thread);
    }

    std::printf("render_bench: %d textured quads per frame, %d textures, 2 blend modes, %d frames x %d rounds\n",
                kQuads, kTextures, kFrames, kRounds);
    std::printf("%-28s %12s %12s %12s\n", "ms per frame (median)", "wall", "CPU process", "CPU main");
    std::printf("%-28s %12.3f %12.3f %12.3f\n", "hand-written OpenGL loop", Median(baseWall), Median(baseProcess),
                Median(baseThread));
    std::printf("%-28s %12.3f %12.3f %12.3f\n", "render device", Median(deviceWall), Median(deviceProcess),
                Median(deviceThread));
    // The ratio of the medians of process CPU time, as milliseconds per frame.
    std::printf("ratio device / baseline (CPU time per frame, process): %.2f (target <= 1.50)\n",
                Median(deviceProcess) / Median(baseProcess));
    std::printf("ratio device / baseline (wall time per frame): %.2f\n", Median(deviceWall) / Median(baseWall));

    // Device textures are released before the device, and GL textures are deleted while the
    // context still exists. The window and SDL go last.
    for (IDirect3DTexture8* texture : deviceTextures)
        g_RenderDevice.ReleaseTexture(texture);
    glDeleteTextures(kTextures, glTextures);
    g_RenderDevice.Release();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
