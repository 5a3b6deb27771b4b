// The level screen in the real game: the demo's "Play" opens the map, whose "Play" opens a field, and its
// frame shows the board with its frame, the head-up display and no error line in the log.
#include "support/DemoSession.h"
#include "support/FieldMoves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/field/GameField.h"
#include "platform/d3d8/D3D8Capture.h"
#include "render/Image.h"
#include "render/ImageFiles.h"
#include "support/ScreenPixels.h"

namespace {

// Rows from the bottom (y up), as the game draws.
struct Shot {
    std::vector<D3DCOLOR> pixels;
    D3DCOLOR At(int x, int y) const { return pixels.size() == 800u * 600u ? pixels[size_t(599 - y) * 800 + size_t(x)] & 0xFFFFFF : 0; }
};

Shot TakeShot()
{
    Shot shot;
    Render::RenderDevice& device = Render::g_RenderDevice;
    DrawScreenFrame();
    D3D8::ReadBackBuffer(device._device, 0, 0, 800, 600, shot.pixels);
    if (const char* folder = std::getenv("ORV_FIELD_SHOT"); folder && shot.pixels.size() == 800u * 600u) {
        PixelBuffer bytes(new uint8_t[shot.pixels.size() * 4]);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const D3DCOLOR c = shot.pixels[size_t(599 - y) * 800 + size_t(x)];
                uint8_t* out = bytes.get() + (size_t(y) * 800 + size_t(x)) * 4;
                out[0] = uint8_t(c), out[1] = uint8_t(c >> 8), out[2] = uint8_t(c >> 16), out[3] = 255;
            }
        Image image;
        image.SetPixels(800, 600, 4, kPixel8888, true, bytes);
        SavePngImage(image, std::string(folder) + "/real_field.png");
    }
    return shot;
}

int Channel(D3DCOLOR c, int shift)
{
    return int(c >> shift & 0xFF);
}

TEST(DemoFieldScreen, PlayShowsTheBoardWithItsFrameAndDisplay)
{
    DemoTest::DemoSession session("field_screen");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Map"; })
        .Do("play the selected level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("field is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Field"; })
        .WaitFor("the tutorials are switched off", DemoTest::TutorialsOff, 10)
        .Wait(5.0)
        .Do("look at the screen", [](DemoTest::Driver& d) {
            auto* field = dynamic_cast<GameField*>(d.FindWidget("Field", "Field"));
            ASSERT_NE(field, nullptr);
            const Shot shot = TakeShot();
            const GameBoard& board = field->Board();
            // The time bar's filling: green over red and blue at its left end.
            const D3DCOLOR bar = shot.At(315, 8);
            EXPECT_GT(Channel(bar, 8), Channel(bar, 16) + 40) << std::hex << bar;
            // The frame's band lies just outside the board's lower edge; the cells inside differ from it.
            const D3DCOLOR frame = shot.At(board._originX + 60, board._originY - 4);
            const D3DCOLOR outside = shot.At(board._originX + 60, board._originY - 60);
            EXPECT_NE(frame, outside) << std::hex << frame;
            // The score under the slot: light text on the backdrop.
            int light = 0;
            for (int y = 224; y < 244; ++y)
                for (int x = 100; x < 160; ++x)
                    light += Channel(shot.At(x, y), 8) > 200;
            EXPECT_GT(light, 10) << "the score is drawn";
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
