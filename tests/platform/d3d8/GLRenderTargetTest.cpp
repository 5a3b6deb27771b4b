// The kept picture's copy into the window, drawn as one rectangle, gives the blit's bytes: at odd sizes,
// into a window grown since the picture was made, with alpha in the window, from the picture bound (drawn
// top down) or the window bound; and it puts back the state it changes.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d8/GLRenderTarget.h"
#include "platform/d3d8/gl/GLStagePrograms.h"
#include "support/OffscreenWindow.h"

namespace {

struct CopyCase {
    const char* name;
    int windowWidth, windowHeight;
    int width, height;  // the picture's
    bool alpha;  // asked of the window
    bool pictureBound;
};

const CopyCase kCopyCases[] = {
    {"same size", 64, 48, 64, 48, false, true},
    {"odd size", 61, 37, 61, 37, false, true},
    {"window grown since", 64, 48, 41, 29, false, true},
    {"window with alpha", 64, 48, 64, 48, true, true},
    {"from the window bound", 61, 37, 61, 37, false, false},
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const ::testing::TestParamInfo<CopyCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

class GLRenderTargetCopy : public ::testing::TestWithParam<CopyCase> {
protected:
    void SetUp() override
    {
        const CopyCase& c = GetParam();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "Pixel test skipped: SDL video is unavailable";
        // Alpha is asked for only while this window is made, then set back to 0 so windows made
        // later do not inherit the request.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, c.alpha ? 8 : 0);
        const std::string problem = window.Open(c.windowWidth, c.windowHeight);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        if (!problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        context = SDL_GL_CreateContext(Window());
        if (!context)
            GTEST_SKIP() << "Pixel test skipped: no OpenGL context on the offscreen window";
        GLint alphaBits = 0;
        // The driver may ignore the request, so a case that needs alpha is skipped rather than
        // failed when the window came out without it.
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        if (c.alpha && alphaBits == 0)
            GTEST_SKIP() << "Pixel test skipped: the offscreen window has no alpha";
    }

    void TearDown() override
    {
        // The context is null when SetUp skipped before creating it.
        if (context)
            SDL_GL_DeleteContext(context);
    }

    SDL_Window* Window() const { return reinterpret_cast<SDL_Window*>(window.Handle()); }

    // Random bytes, alpha too.
    std::vector<GLuint> Scattered(std::mt19937& random)
    {
        const CopyCase& c = GetParam();
        // One GLuint per pixel, four bytes in BGRA order, sized to the whole window rather than
        // the picture.
        std::vector<GLuint> pixels(std::size_t(c.windowWidth) * c.windowHeight);
        for (GLuint& pixel : pixels)
            pixel = static_cast<GLuint>(random());
        return pixels;
    }

    // Over the whole window, bound, with its whole viewport and the other state of a fresh context.
    void Put(const std::vector<GLuint>& pixels)
    {
        const CopyCase& c = GetParam();
        // With the identity matrices of a fresh context, (-1, -1) is the viewport's bottom-left
        // corner; glDrawPixels fills rows upward from there, so pixels[0] is the window's
        // bottom-left pixel.
        glRasterPos2f(-1.0f, -1.0f);
        glDrawPixels(c.windowWidth, c.windowHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }

    std::vector<GLuint> ReadWindow()
    {
        const CopyCase& c = GetParam();
        std::vector<GLuint> pixels(std::size_t(c.windowWidth) * c.windowHeight);
        // Reads in the same row order Put writes, so an index means the same pixel in both.
        glReadPixels(0, 0, c.windowWidth, c.windowHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    OffscreenWindow window;
    SDL_GLContext context = nullptr;
};

TEST_P(GLRenderTargetCopy, DrawnGivesTheBlitsBytes)
{
    const CopyCase& c = GetParam();
    D3D8::GLRenderTarget target;
    if (!target.Available())
        GTEST_SKIP() << "Pixel test skipped: no framebuffer objects";
    D3D8::GLStagePrograms programs;
    // A zero program makes the drawn pass impossible, so the case is skipped.
    const GLuint copy = programs.Copy();
    if (!copy)
        GTEST_SKIP() << "Pixel test skipped: the driver builds no GLSL 1.20 programs";
    ASSERT_TRUE(target.Make(c.width, c.height));
    // A fixed seed makes a failing case repeat with the same bytes.
    std::mt19937 random(11);
    // Both come from the same generator in turn, so the picture and what lies under it differ.
    const std::vector<GLuint> picture = Scattered(random), under = Scattered(random);
    Put(picture);
    // The picture is taken while it fills the window; each pass below then covers the window with
    // the other bytes before copying back.
    target.CopyFromWindow();

    std::vector<GLuint> copied[2];
    // Pass 0 passes program 0 and so gives the blit; pass 1 passes the copy program and draws the
    // rectangle. Both read back to compare.
    for (int drawn = 0; drawn < 2; ++drawn) {
        Put(under);
        if (c.pictureBound)
            target.Bind();
        // State the copy must leave as it found it.
        glEnable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        // An uneven mask, blending, scissoring and an odd viewport are set so that any copy which
        // resets them to defaults is caught.
        glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
        glViewport(3, 5, 17, 11);
        GLint framebuffer = 0, viewport[4];
        // Read after the optional Bind, so the check holds for whichever framebuffer was bound.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        target.CopyToWindow(drawn ? copy : 0);
        GLint framebufferAfter = 0, viewportAfter[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferAfter);
        glGetIntegerv(GL_VIEWPORT, viewportAfter);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ(framebufferAfter, framebuffer) << (drawn ? "drawn" : "blitted");
        EXPECT_EQ(std::vector<GLint>(viewportAfter, viewportAfter + 4), std::vector<GLint>(viewport, viewport + 4));
        EXPECT_TRUE(glIsEnabled(GL_BLEND) && glIsEnabled(GL_SCISSOR_TEST) && mask[0] && !mask[1] && mask[2] && !mask[3]);
        // Set back to defaults and the window bound with its whole viewport, so the read sees
        // everything the copy wrote.
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        target.BindWindow();
        glViewport(0, 0, c.windowWidth, c.windowHeight);
        copied[drawn] = ReadWindow();
    }
    // The picture lands on the window's bottom rows as it was taken from there; the rest stays.
    int differing = 0, misplaced = 0;
    for (int y = 0; y < c.windowHeight; ++y)
        for (int x = 0; x < c.windowWidth; ++x) {
            const std::size_t i = std::size_t(y) * c.windowWidth + x;
            // Without window alpha only the low three bytes are compared; the high byte holds
            // alpha on little-endian hosts.
            const GLuint alphaMask = c.alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
            differing += (copied[1][i] & alphaMask) != (copied[0][i] & alphaMask);
            // Row 0 is the bottom, so the picture occupies the bottom-left corner. With window
            // 64x48 and picture 41x29, pixel (50, 10) lies outside and must still hold the under
            // bytes.
            const bool inside = x < c.width && y < c.height;
            // Only the blit is checked against the source; the drawn pass is held to the blit
            // through differing.
            misplaced += (copied[0][i] & alphaMask) != ((inside ? picture[i] : under[i]) & alphaMask);
        }
    EXPECT_EQ(differing, 0) << "pixels of the drawn copy unlike the blit's";
    EXPECT_EQ(misplaced, 0) << "pixels of the blit not where they were taken from";
    // Released here while the context is still current, before TearDown deletes it.
    target.Release();
    programs.Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, GLRenderTargetCopy, ::testing::ValuesIn(kCopyCases), CaseName);

}  // namespace
