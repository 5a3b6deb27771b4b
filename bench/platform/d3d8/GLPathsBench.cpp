// What the software renderer (llvmpipe under SDL_VIDEODRIVER=offscreen, with the game's two threads)
// charges for the work the OpenGL back end gives it beside the pixels of its draws, each against a
// baseline in the same run, in plain OpenGL on an 800x600 window without depth:
// - the copy of the kept picture into the window: glBlitFramebuffer against the same picture drawn as
//   one rectangle by a program that only fetches texels, from a picture kept in the sized RGBA8 format
//   (the canvas's) and in the unsized RGBA one (whose texels keep the blue-green-red-alpha order);
//   both against a frame that only clears and presents, and checked to give the same pixels;
// - a batch of its own per quad (400 quads of 40x30 a frame) with nothing changed between them, with the
//   scissor, the blend function, the texture or the program (the texel times the colour, the texel
//   alone) changed: the cost of one more batch;
// - one full-screen layer sampled one to one and stretched with filtering, the texel multiplied by the
//   vertex colour and taken alone.
// CPU time per frame of the whole process (and of the calling thread), the quietest of the rounds (the
// cases take turns in each).

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_opengl_glext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kFrames = 100;
constexpr int kRounds = 5;

PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
PFNGLCREATESHADERPROC createShader;
PFNGLSHADERSOURCEPROC shaderSource;
PFNGLCOMPILESHADERPROC compileShader;
PFNGLCREATEPROGRAMPROC createProgram;
PFNGLATTACHSHADERPROC attachShader;
PFNGLLINKPROGRAMPROC linkProgram;
PFNGLUSEPROGRAMPROC useProgram;

template <class Function>
bool Load(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

double Ms(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

GLuint Program(const char* vertex, const char* fragment)
{
    const GLuint program = createProgram();
    for (const auto& [type, text] : {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, {GLenum(GL_FRAGMENT_SHADER), fragment}}) {
        const GLuint shader = createShader(type);
        shaderSource(shader, 1, &text, nullptr);
        compileShader(shader);
        attachShader(program, shader);
    }
    linkProgram(program);
    return program;
}

// The back end's stage program for a textured stage, and one that reads only the texture coordinate.
const char* const kStageVertex = "#version 120\nvoid main() { gl_Position = ftransform(); gl_FrontColor = gl_Color;"
                                 " gl_TexCoord[0] = gl_MultiTexCoord0; }\n";
const char* const kProductFragment = "#version 120\nuniform sampler2D t;\nvoid main() { vec4 texel = texture2D(t,"
                                     " gl_TexCoord[0].st); gl_FragColor = texel * gl_Color; }\n";
const char* const kTexelFragment = "#version 120\nuniform sampler2D t;\nvoid main() { gl_FragColor = texture2D(t,"
                                   " gl_TexCoord[0].st); }\n";
const char* const kCopyVertex = "#version 120\nvarying vec2 c;\nvoid main() { gl_Position = ftransform();"
                                " c = gl_MultiTexCoord0.st; }\n";
const char* const kCopyFragment = "#version 120\nuniform sampler2D t;\nvarying vec2 c;\nvoid main() {"
                                  " gl_FragColor = texture2D(t, c); }\n";

void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    glTexCoord2f(u0, v0), glVertex2f(x0, y0), glTexCoord2f(u1, v0), glVertex2f(x1, y0);
    glTexCoord2f(u0, v1), glVertex2f(x0, y1), glTexCoord2f(u0, v1), glVertex2f(x0, y1);
    glTexCoord2f(u1, v0), glVertex2f(x1, y0), glTexCoord2f(u1, v1), glVertex2f(x1, y1);
}

GLuint Texture(GLint internal, int width, int height, const std::vector<GLuint>* texels)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 texels ? texels->data() : nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

struct Case {
    Case(std::string caseName, void (*draw)()) : name(std::move(caseName)), frame(draw) {}

    std::string name;
    void (*frame)();
    double best = 1e9;
    double thread = 0.0;  // of the calling thread, in the quietest round
    std::vector<GLuint> pixels;  // the window after the case's frames, where compared
};

SDL_Window* g_window;
GLuint g_kept[2], g_keptFramebuffer[2];  // the kept picture, sized RGBA8 and unsized RGBA
GLuint g_copyProgram, g_productProgram, g_texelProgram;
GLuint g_textures[2];

void Present()
{
    SDL_GL_SwapWindow(g_window);
    glFlush();
}

void ClearOnly()
{
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    Present();
}

template <int kind>
void Blit()
{
    bindFramebuffer(GL_READ_FRAMEBUFFER, g_keptFramebuffer[kind]);
    bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    blitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    Present();
}

template <int kind>
void DrawnCopy()
{
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    useProgram(g_copyProgram);
    glBindTexture(GL_TEXTURE_2D, g_kept[kind]);
    glDisable(GL_BLEND);
    glBegin(GL_TRIANGLES);
    Quad(0, 0, kWidth, kHeight, 0, 0, 1, 1);
    glEnd();
    useProgram(0);
    Present();
}

// 400 quads of 40x30 in rows, laid over; kind 0: one batch; 1: a batch each; 2-5: a batch each with the
// scissor, the blend function, the texture or the program changed between them.
template <int kind>
void Batches()
{
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    useProgram(g_productProgram);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, g_textures[0]);
    if (kind == 2)
        glEnable(GL_SCISSOR_TEST);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 400; ++i) {
        const float x = float(i % 20 * 40), y = float(i / 20 * 30);
        if (kind > 0 && i > 0) {
            glEnd();
            if (kind == 2)
                glScissor(int(x), int(y), 40, 30);
            if (kind == 3)
                glBlendFunc(GL_SRC_ALPHA, i % 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            if (kind == 4)
                glBindTexture(GL_TEXTURE_2D, g_textures[i % 2]);
            if (kind == 5)
                useProgram(i % 2 ? g_texelProgram : g_productProgram);
            glBegin(GL_TRIANGLES);
        }
        Quad(x, y, x + 40, y + 30, 0, 0, 40.0f / 256, 30.0f / 256);
    }
    glEnd();
    glDisable(GL_SCISSOR_TEST);
    useProgram(0);
    Present();
}

// One translucent layer over the window: one to one or stretched and filtered; times the vertex colour
// (white) or the texel alone.
template <bool filtered, bool product>
void Layer()
{
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    useProgram(product ? g_productProgram : g_texelProgram);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, g_textures[1]);
    const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const float scale = filtered ? 0.7f : 1.0f;
    glBegin(GL_TRIANGLES);
    Quad(0, 0, kWidth, kHeight, 0, 0, kWidth * scale / 1024, kHeight * scale / 1024);
    glEnd();
    useProgram(0);
    Present();
}

std::vector<GLuint> WindowPixels()
{
    std::vector<GLuint> pixels(std::size_t(kWidth) * kHeight);
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    return pixels;
}

}  // namespace

int main()
{
    // The game gives the renderer two threads.
    setenv("LP_NUM_THREADS", "2", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return std::printf("no video: %s\n", SDL_GetError()), 1;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    g_window = SDL_CreateWindow("gl_paths_bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    if (!g_window || !SDL_GL_CreateContext(g_window))
        return std::printf("no OpenGL window: %s\n", SDL_GetError()), 1;
    if (!(Load(genFramebuffers, "glGenFramebuffers") && Load(bindFramebuffer, "glBindFramebuffer") &&
          Load(framebufferTexture2D, "glFramebufferTexture2D") && Load(blitFramebuffer, "glBlitFramebuffer") &&
          Load(createShader, "glCreateShader") && Load(shaderSource, "glShaderSource") &&
          Load(compileShader, "glCompileShader") && Load(createProgram, "glCreateProgram") &&
          Load(attachShader, "glAttachShader") && Load(linkProgram, "glLinkProgram") &&
          Load(useProgram, "glUseProgram")))
        return std::printf("framebuffer objects or programs missing\n"), 1;
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    glMatrixMode(GL_PROJECTION);
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glEnable(GL_TEXTURE_2D);
    std::vector<GLuint> texels(std::size_t(1024) * 1024);
    unsigned state = 1;
    for (GLuint& texel : texels) {
        state = state * 1664525u + 1013904223u;
        texel = (state >> 8 & 0x3F3F3F3Fu) | 0x80000000u;
    }
    g_textures[0] = Texture(GL_RGBA8, 256, 256, &texels);
    g_textures[1] = Texture(GL_RGBA8, 1024, 1024, &texels);
    // A kept picture of many colours and alphas, the same in both formats.
    const GLint formats[2] = {GL_RGBA8, GL_RGBA};
    for (int kind = 0; kind < 2; ++kind) {
        g_kept[kind] = Texture(formats[kind], kWidth, kHeight, nullptr);
        genFramebuffers(1, &g_keptFramebuffer[kind]);
        bindFramebuffer(GL_FRAMEBUFFER, g_keptFramebuffer[kind]);
        framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_kept[kind], 0);
        glBindTexture(GL_TEXTURE_2D, g_textures[1]);
        glBegin(GL_TRIANGLES);
        Quad(0, 0, kWidth, kHeight, 0.1f, 0.2f, 0.1f + kWidth / 1024.0f, 0.2f + kHeight / 1024.0f);
        glEnd();
    }
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    g_copyProgram = Program(kCopyVertex, kCopyFragment);
    g_productProgram = Program(kStageVertex, kProductFragment);
    g_texelProgram = Program(kStageVertex, kTexelFragment);

    std::vector<Case> cases = {{"clear and present", ClearOnly},
                               {"copy: blit from RGBA8", Blit<0>},
                               {"copy: drawn from RGBA8", DrawnCopy<0>},
                               {"copy: blit from unsized RGBA", Blit<1>},
                               {"copy: drawn from unsized RGBA", DrawnCopy<1>},
                               {"400 quads, one batch", Batches<0>},
                               {"400 batches, nothing changed", Batches<1>},
                               {"400 batches, scissor changed", Batches<2>},
                               {"400 batches, blending changed", Batches<3>},
                               {"400 batches, texture changed", Batches<4>},
                               {"400 batches, program changed", Batches<5>},
                               {"layer 1:1, texel x colour", Layer<false, true>},
                               {"layer 1:1, texel", Layer<false, false>},
                               {"layer filtered, texel x colour", Layer<true, true>},
                               {"layer filtered, texel", Layer<true, false>}};
    for (int round = 0; round < kRounds; ++round)
        for (Case& c : cases) {
            c.frame();  // the renderer's shader variants are built outside the timing
            glFinish();
            const double start = Ms(CLOCK_PROCESS_CPUTIME_ID), threadStart = Ms(CLOCK_THREAD_CPUTIME_ID);
            for (int frame = 0; frame < kFrames; ++frame)
                c.frame();
            glFinish();
            const double ms = (Ms(CLOCK_PROCESS_CPUTIME_ID) - start) / kFrames;
            if (ms < c.best) {
                c.best = ms;
                c.thread = (Ms(CLOCK_THREAD_CPUTIME_ID) - threadStart) / kFrames;
            }
            if (round == 0 && c.name.rfind("copy:", 0) == 0)
                c.pixels = WindowPixels();
        }

    const auto ms = [&cases](const char* name) {
        for (const Case& c : cases)
            if (c.name == name)
                return c.best;
        return 0.0;
    };
    std::printf("CPU ms per frame of the whole process (of the calling thread), quietest of %d rounds of %d frames\n",
                kRounds, kFrames);
    for (const Case& c : cases)
        std::printf("  %-34s %7.3f (%.3f)\n", c.name.c_str(), c.best, c.thread);
    const double present = ms("clear and present");
    std::printf("copy of the kept picture, less the clear and present (ms): blit %.2f / %.2f, drawn %.2f / %.2f"
                " (RGBA8 / unsized RGBA)\n",
                ms("copy: blit from RGBA8") - present, ms("copy: blit from unsized RGBA") - present,
                ms("copy: drawn from RGBA8") - present, ms("copy: drawn from unsized RGBA") - present);
    for (std::size_t i = 2; i < 5; ++i)
        std::printf("  %s: %s pixels as the blit from RGBA8\n", cases[i].name.c_str(),
                    cases[i].pixels == cases[1].pixels ? "the same" : "OTHER");
    const double one = ms("400 quads, one batch");
    std::printf("one more batch (us): nothing changed %.1f, scissor %.1f, blending %.1f, texture %.1f, program %.1f\n",
                (ms("400 batches, nothing changed") - one) / 399 * 1e3,
                (ms("400 batches, scissor changed") - one) / 399 * 1e3,
                (ms("400 batches, blending changed") - one) / 399 * 1e3,
                (ms("400 batches, texture changed") - one) / 399 * 1e3,
                (ms("400 batches, program changed") - one) / 399 * 1e3);
    std::printf("layer, texel alone against texel x colour: 1:1 %.2f, filtered %.2f; filtered against 1:1 %.2f\n",
                (ms("layer 1:1, texel") - present) / (ms("layer 1:1, texel x colour") - present),
                (ms("layer filtered, texel") - present) / (ms("layer filtered, texel x colour") - present),
                (ms("layer filtered, texel x colour") - present) / (ms("layer 1:1, texel x colour") - present));
    return 0;
}
