#pragma once

// The layer stack's frame drawn again at the moment a demo test's step runs, from the state the main loop
// starts its layers in, and read back: for tests that compare two ways of drawing the same moment.
#include "support/DemoSession.h"

#include "platform/d3d8/D3D8Capture.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace DemoTest {

constexpr D3DCOLOR kFrameClearColor = 0xFF3C3C3C;

inline std::vector<D3DCOLOR> DrawAndReadFrame(const std::function<void()>& draw)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    IDirect3DDevice8* d3d = device._device;
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFrameClearColor, 1.0f, 0);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device._vertexColor = 0xFFFFFFFF;
    draw();
    std::vector<D3DCOLOR> pixels;
    EXPECT_TRUE(D3D8::ReadBackBuffer(d3d, 0, 0, 800, 600, pixels));
    return pixels;
}

// Expects the two frames the same, colour for colour, or each channel within the tolerance, naming the
// first pixel that differs beyond it.
inline void ExpectSameFrame(const std::vector<D3DCOLOR>& actual, const std::vector<D3DCOLOR>& expected,
                            const std::string& what, int tolerance = 0)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    int differing = 0;
    int first = -1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        bool near = true;
        for (int shift : {16, 8, 0}) {
            const int a = (actual[i] >> shift) & 0xFF, e = (expected[i] >> shift) & 0xFF;
            near = near && (a - e <= tolerance && e - a <= tolerance);
        }
        if (!near) {
            ++differing;
            if (first < 0)
                first = int(i);
        }
    }
    EXPECT_EQ(differing, 0) << what << ": first at x " << first % 800 << ", y " << first / 800 << " (from the top), "
                            << std::hex << (first >= 0 ? actual[first] : 0) << " instead of "
                            << (first >= 0 ? expected[first] : 0);
}

// Something of the screen is there, not only the clear colour.
inline void ExpectScreenDrawn(const std::vector<D3DCOLOR>& frame, const std::string& what)
{
    int cleared = 0;
    for (D3DCOLOR pixel : frame)
        cleared += (pixel & 0xFFFFFF) == (kFrameClearColor & 0xFFFFFF);
    EXPECT_LT(cleared, 800 * 600 / 10) << what;
}

// The demo's main screens, each checked once it has been up a moment: the menu scene, the map over the
// menu, the field in play over both and a story page over the menu. The check gets the top layer's name.
inline DemoSession& VisitMainScreens(DemoSession& session,
                                     const std::function<DemoSession::Action(const std::string&)>& check)
{
    const auto topIs = [](const std::string& layer) {
        return [layer](Driver& d) { return d.TopLayer() == layer; };
    };
    return session.WaitFor("menu is up", topIs("Menu"))
        .Wait(1.0)
        .Do("the menu scene", check("Menu"))
        .Do("press Map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Map")); })
        .WaitFor("map is up", topIs("Map"))
        .Wait(1.0)
        .Do("the map", check("Map"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("field is up", topIs("Field"), 10)
        .Wait(2.0)
        .Do("the field in play", check("Field"))
        .Do("leave the level", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the field asks first", topIs("LeaveLevel"), 10)
        .Do("confirm", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("LeaveLevel", "Leave")); })
        .WaitFor("map again", topIs("Map"), 10)
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("menu again", topIs("Menu"), 10)
        .Do("press Story", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Story")); })
        .WaitFor("story is up", topIs("Story"), 10)
        .Wait(1.0)
        .Do("the story page", check("Story"));
}

} // namespace DemoTest
