#include "FieldDrawFixture.h"

namespace {

// A whole level screen on the demo's pictures: every square kind on the board, the frame, the HUD.
TEST_F(FieldDrawPixelTest, DemoFieldShowsBoardFrameAndDisplay)
{
    Build({"0 1 2 3 4 5 0 1",
           "16 33 48 64 65 66 67 76",
           "160 176 192 208 224 228 232 235",
           "1 2 3 4 5 0 1 2",
           "2 3 # # 0 1 2 3",
           "3 4 5 0 1 2 3 4",
           "4 5 0 1 2 3 4 5",
           "5 0 1 2 3 4 5 0"});
    _field->_shownScore = 12345;
    _field->_levelTime = 100.0f;
    _field->_timeUsed = 25.0f;
    Frame();
    Shot("demo_field");
    EXPECT_EQ(0, ErrorLines());
}

} // namespace

namespace {

// Every country decorates the board's outline from its own sheet, and leaves the cells' insides free.
TEST_F(FieldDrawPixelTest, EveryCountryDecoratesTheOutlineAndLeavesTheCellsFree)
{
    for (int country = 1; country <= 8; ++country) {
        SCOPED_TRACE("country " + std::to_string(country));
        Build({"0 1 2 3 4 5 0",
               "1 2 3 4 5 0 1",
               "2 3 4 5 0 1 2",
               "# 4 5 0 1 2 #",
               "# 5 0 1 2 3 #",
               "# 0 1 2 3 4 #",
               "5 0 1 2 3 4 5",
               "0 1 2 3 4 5 0"},
            country);
        FieldLook& look = _field->Look();
        Render::RenderDevice& device = Render::g_RenderDevice;
        device.BeginFrame();
        device.SetVirtualScreen();
        device.SetAlphaBlending(true);
        device.SetBlendMode(0);
        Render::g_RenderDevice._vertexColor = 0xFFFFFFFF;
        const GameBoard& board = _field->Board();
        look.decoles.Draw(board._originX, board._originY);
        std::vector<D3DCOLOR> pixels;
        ASSERT_TRUE(D3D8::ReadBackBuffer(device._device, 0, 0, 800, 600, pixels));
        device.PopVirtualScreen();
        device.EndFrame();
        _pixels = pixels;
        Shot("decorations_" + std::to_string(country));
        int lit = 0, litInside = 0;
        const D3DCOLOR background = At(799, 599);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (At(x, y) == background)
                    continue;
                ++lit;
                int cx = 0, cy = 0;
                // A cell's middle, away from the outline by more than the pieces may reach.
                if (board.CellFromPoint(x, y, cx, cy) && board.CellCode(cx, cy) > 0) {
                    const int inX = (x - board._originX) % 40, inY = (y - board._originY) % 40;
                    if (inX > 24 && inX < 36 && inY > 24 && inY < 36 && cx > 0 && cx < board._cols - 1 &&
                        cy > 0 && cy < board._rows - 1)
                        ++litInside;
                }
            }
        }
        EXPECT_GT(lit, 800) << "the decorations show";
        EXPECT_EQ(0, litInside) << "no decoration over the cells' middles";
    }
}

// The whole screen of each country, to look at with ORV_FIELD_SHOT.
TEST_F(FieldDrawPixelTest, EveryCountryShowsItsFrame)
{
    for (int country = 1; country <= 8; ++country) {
        Build({"0 1 2 3 4 5 0 1",
               "1 2 3 4 5 0 1 2",
               "# # 4 5 0 1 # #",
               "# # 5 0 1 2 # #",
               "4 5 0 1 2 3 4 5",
               "5 0 1 2 3 4 5 0"},
            country);
        Frame();
        Shot("field_" + std::to_string(country));
        // The frame's band lies just outside the lowest row's left edge.
        const GameBoard& board = _field->Board();
        EXPECT_NE(At(board._originX + 60, board._originY - 4), 0u) << "country " << country;
    }
    EXPECT_EQ(0, ErrorLines());
}

} // namespace
