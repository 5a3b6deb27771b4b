// The board's look without pictures: chain bounces, rope strips, the country decorations' pieces, and the
// effects that light the board or fade it in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../render/RenderFixture.h"
#include "foundation/Random.h"
#include "game/effects/BoardLightEffects.h"
#include "game/field/CellFloatList.h"
#include "game/field/Decole.h"
#include "game/field/FieldLook.h"
#include "game/field/GameField.h"
#include "game/field/ShadedStrip.h"
#include "tests/game/field/FieldFixture.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RectangleTexture.h"

namespace {

// ---------------------------------------------------------------------------------------------------------
// CellFloatList

TEST(CellFloatList, ABounceRunsSevenTenthsOfASecondAndIsGoneAfterTheNextUpdate)
{
    // A bounce lasts 0.7 seconds. One update of 0.175 is a quarter of that, where the sine peaks
    // and the two values are 2.25 and -1.5.
    CellFloatList list;
    list.Add(3, 4);
    list.Update(0.175f);  // a quarter: sin = 1
    EXPECT_NEAR(list.GetValueA(3, 4), 2.25f, 1e-4f);
    EXPECT_NEAR(list.GetValueB(3, 4), -1.5f, 1e-4f);
    list.Add(3, 4);  // running: not restarted
    EXPECT_EQ(list.Bounces().size(), 1u);
    // 0.175 + 0.525 = 0.7, the full length, so both values are back at 0.
    list.Update(0.525f);
    EXPECT_EQ(list.GetValueA(3, 4), 0.0f);
    EXPECT_EQ(list.GetValueB(3, 4), 0.0f);
    EXPECT_EQ(list.Bounces().size(), 1u) << "at its end until the next update";
    list.Update(0.1f);
    EXPECT_TRUE(list.Empty());
    // A negative x or y is refused, and a cell with no bounce reads 0.
    list.Add(-1, 2);
    list.Add(2, -1);
    EXPECT_TRUE(list.Empty()) << "negative cells are never added";
    EXPECT_EQ(list.GetValueA(7, 7), 0.0f);
}

// A shaking square's offset moves along its wobble speeds and bounces off the bounds -1 and 1.
TEST(SquareWobble, MovesAlongItsSpeedsAndBouncesOffTheBounds)
{
    // Each step adds direction × speed × time: 5 × 7 × 0.02 = 0.7 and -2 × 7 × 0.02 = -0.28. The
    // second step would reach 1.4, so it is clamped to 1 and the x direction flips to -5. The
    // third step then gives 1 - 0.7 = 0.3, while y is untouched by the bound.
    Square square(0, 0, 0.0f, 0.0f, 1);
    square._wobbleDirX = 5;
    square._wobbleDirY = -2;
    square.Wobble(7.0f, 0.02f);
    EXPECT_NEAR(square._wobble.x, 0.7f, 1e-5f);
    EXPECT_NEAR(square._wobble.y, -0.28f, 1e-5f);
    square.Wobble(7.0f, 0.02f);
    EXPECT_EQ(square._wobble.x, 1.0f) << "clamped to the bound";
    EXPECT_EQ(square._wobbleDirX, -5) << "and turned back";
    EXPECT_EQ(square._wobbleDirY, -2);
    square.Wobble(7.0f, 0.02f);
    EXPECT_NEAR(square._wobble.x, 0.3f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------------------
// ShadedStrip

class ShadedStripTest : public ::testing::Test {
protected:
    // The render device is reset and opened on a recording window, so every draw call is kept in
    // _recording as vertices rather than shown.
    void SetUp() override
    {
        ResetRenderDevice();
        Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        _recording = D3D8::GetRecording(Render::g_RenderDevice._device);
        _texture = std::make_unique<RectangleTexture>(16, 16, uint8_t(255));
    }
    // Resetting again keeps the next case from seeing this device or its recording.
    void TearDown() override { ResetRenderDevice(); }

    D3D8::Recording* _recording = nullptr;
    std::unique_ptr<RectangleTexture> _texture;
};

TEST_F(ShadedStripTest, SlicesCoverTheStripAndBendWithTheProfile)
{
    // A vertical strip of height 51 in 5 slices covers 50 pixels (whole pixels per slice).
    ShadedStrip strip;
    // A height of 51 over 5 slices gives 10 whole pixels per slice, so the slices end at y = 20 +
    // 50 = 70. x spans 10 to 10 + 40 = 50.
    strip.Setup(_texture.get(), 0.0f, 1.0f, 0.0f, 1.0f, 10, 20, 40, 51, 5, false);
    strip.SetAlpha(0.5f);
    strip.Draw();
    ASSERT_EQ(_recording->draws.size(), 5u);
    float top = -1e9f, left = 1e9f, right = -1e9f;
    for (const auto& draw : _recording->draws)
        for (const auto& v : draw.vertices) {
            top = std::max(top, v.eyeY);
            left = std::min(left, v.eyeX);
            right = std::max(right, v.eyeX);
            // The top byte of the colour is alpha: 0.5 × 255 = 127.5, stored as 127.
            EXPECT_EQ(v.color >> 24, 127u);
        }
    EXPECT_FLOAT_EQ(top, 70.0f);
    EXPECT_FLOAT_EQ(left, 10.0f);
    EXPECT_FLOAT_EQ(right, 50.0f) << "no displacement: a plain rectangle";

    // Displaced, the lower end swings by the full amount and the upper end stays.
    _recording->draws.clear();
    // SetHeight sets the displacement, and Offset samples it along the strip: 8 at 0, 1.6 at the
    // middle, 0 at 1.
    strip.SetHeight(8.0f);
    EXPECT_FLOAT_EQ(strip.Offset(0.0f), 8.0f);
    EXPECT_FLOAT_EQ(strip.Offset(0.5f), 1.6f);
    EXPECT_FLOAT_EQ(strip.Offset(1.0f), 0.0f);

    ShadedStrip off;
    off.Setup(nullptr, 0, 1, 0, 1, 0, 0, 10, 10, 3, true);
    EXPECT_FALSE(off.IsOn());
    off.Draw();
    EXPECT_TRUE(_recording->draws.empty()) << "without a texture the strip stays off";
}

// ---------------------------------------------------------------------------------------------------------
// Decorations

// A cell grid from rows listed top row first: '1' a cell, '.' none.
struct Grid {
    // cells has a border of one on each side. Column c is stored at x = c + 1 and line r at y =
    // rows - r, so the top line is y = rows and the bottom one is y = 1.
    int cols = 0, rows = 0;
    int cells[Decole::GRID][Decole::GRID] = {};

    explicit Grid(const std::vector<std::string>& lines)
    {
        rows = int(lines.size());
        cols = int(lines.front().size());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                cells[c + 1][rows - r] = lines[size_t(r)][size_t(c)] == '1' ? 1 : 0;
    }
};

Grid Rectangle(int cols, int rows)
{
    return Grid(std::vector<std::string>(size_t(rows), std::string(size_t(cols), '1')));
}

TEST(Decole, WildWestCrownsAnEightByEightBoardWithTwoCornersAndOneRun)
{
    // A board 8 cells wide has top vertices 1 to 9 with the border. 1 and 9 are the corners, and 2
    // to 8 form the run of 7.
    const Grid g = Rectangle(8, 8);
    WildWestDecole decole(g.cols, g.rows, g.cells);
    decole.Build();
    ASSERT_EQ(decole._topCorners.size(), 2u);
    EXPECT_TRUE(decole._topCorners[0].leftEnd);
    EXPECT_FALSE(decole._topCorners[1].leftEnd);
    ASSERT_EQ(decole._topRuns.size(), 1u);
    EXPECT_EQ(decole._topRuns[0].count, 7);
    // Its anchor is the first straight vertex, and the 168-pixel piece sits over the top edge's middle.
    EXPECT_EQ(decole._topRuns[0].x, Decole::AnchorX(2));
    // pieceX + 84 = AnchorX(2) + 20 × 7 = AnchorX(2) + 140. That must equal 160, the middle of a
    // board 8 × 40 pixels wide.
    const int pieceX = decole._topRuns[0].x + 20 * decole._topRuns[0].count - 84;
    EXPECT_EQ(pieceX + 168 / 2, 8 * 40 / 2);
}

TEST(Decole, ShortTopEdgesGetRunsOnlyWhereTheThresholdAllows)
{
    // A top edge of 3 straight vertices: a 4-cell-wide board.
    const Grid g = Rectangle(4, 3);
    struct Case {
        int country;
        std::size_t runs;
    };
    // Each country is paired with the number of top runs its decoration must build on a top edge
    // of 3 straight vertices.
    const Case cases[] = {{1, 0}, {2, 0}, {4, 1}, {6, 0}, {8, 1}};
    for (const Case& c : cases) {
        DecoleSet set;
        set.Init(c.country, g.cols, g.rows, g.cells);
        std::size_t runs = 0;
        // A decoration of none of these five types leaves runs at 0.
        if (auto* d = dynamic_cast<WildWestDecole*>(set.Current()))
            runs = d->_topRuns.size();
        else if (auto* d = dynamic_cast<ItalyDecole*>(set.Current()))
            runs = d->_topRuns.size();
        else if (auto* d = dynamic_cast<ChinaDecole*>(set.Current()))
            runs = d->_topRuns.size();
        else if (auto* d = dynamic_cast<JapanDecole*>(set.Current()))
            runs = d->_topRuns.size();
        else if (auto* d = dynamic_cast<AfricaDecole*>(set.Current()))
            runs = d->_topRuns.size();
        EXPECT_EQ(runs, c.runs) << "country " << c.country;
    }
}

TEST(Decole, CountriesOutsideTheSevenTakeAfrica)
{
    const Grid g = Rectangle(3, 3);
    for (int country : {0, 8, 9, -1}) {
        DecoleSet set;
        set.Init(country, g.cols, g.rows, g.cells);
        EXPECT_NE(dynamic_cast<AfricaDecole*>(set.Current()), nullptr) << country;
    }
    DecoleSet none;
    none.Draw(0, 0);  // nothing before the first Init
    EXPECT_EQ(none.Current(), nullptr);
}

TEST(Decole, ScandinaviaStandsASevenVertexSideButDoesNotHangIt)
{
    // Six rows give 7 vertices per side, numbered 1 to 7 with the border.
    const Grid g = Rectangle(4, 6);  // sides of 7 vertices
    ScandinaviaDecole decole(g.cols, g.rows, g.cells);
    decole.Build();
    ASSERT_EQ(decole._leftStanding.size(), 1u);
    EXPECT_EQ(decole._leftStanding[0].count, 7);
    EXPECT_EQ(decole._leftStanding[0].y, Decole::AnchorY(1)) << "upwards: anchored at the bottom corner";
    EXPECT_TRUE(decole._leftHanging.empty()) << "hanging needs 8";
    EXPECT_EQ(decole._corners.size(), 4u);
}

TEST(Decole, AfricaPlacesASidePieceEveryThreeVertices)
{
    // The 7 vertices of each side split into a piece of 3 from the top corner at 7, and a piece of
    // 4 from vertex 4 down.
    const Grid g = Rectangle(4, 6);
    AfricaDecole decole(g.cols, g.rows, g.cells);
    decole.Build();
    ASSERT_EQ(decole._leftPieces.size(), 2u);
    EXPECT_EQ(decole._leftPieces[0].y, Decole::AnchorY(7)) << "the top corner";
    EXPECT_EQ(decole._leftPieces[0].count, 3);
    EXPECT_EQ(decole._leftPieces[1].y, Decole::AnchorY(4)) << "the fourth vertex from the top";
    EXPECT_EQ(decole._leftPieces[1].count, 4);
    EXPECT_EQ(decole._rightPieces.size(), 2u);
}

TEST(Decole, ChinaDrawsOnlyTheOutermostCornersOfTheHighestRow)
{
    // Two raised blocks: the corners of both tops qualify, the higher one alone is drawn.
    const Grid g({"111....",
                  "111.111",
                  "1111111",
                  "1111111"});
    ChinaDecole decole(g.cols, g.rows, g.cells);
    decole.Build();
    EXPECT_EQ(decole._topCorners.size(), 4u);
    EXPECT_EQ(decole._highestY, Decole::AnchorY(5));
    EXPECT_EQ(decole._leftmostX, Decole::AnchorX(1));
    EXPECT_EQ(decole._rightmostX, Decole::AnchorX(4));
}

TEST(Decole, EnglandRunsDownBothSides)
{
    const Grid g = Rectangle(6, 5);
    EnglandDecole decole(g.cols, g.rows, g.cells);
    // Five rows give 6 side vertices, and a run down from the top corner at 6 covers them all.
    decole.Build();
    ASSERT_EQ(decole._leftRuns.size(), 1u);
    EXPECT_EQ(decole._leftRuns[0].count, 6) << "corner to corner inclusive";
    EXPECT_EQ(decole._leftRuns[0].y, Decole::AnchorY(6)) << "downwards: anchored at the top corner";
    EXPECT_EQ(decole._rightRuns.size(), 1u);
    EXPECT_EQ(decole._corners.size(), 4u);
    EXPECT_FALSE(decole._torchesPlaced);
}

TEST(Decole, AnEmptyBoardHasNoPieces)
{
    const Grid g({"...", "..."});
    // Only China and Africa are checked; the other countries' decorations only have to get through
    // Init.
    for (int country = 1; country <= 8; ++country) {
        DecoleSet set;
        set.Init(country, g.cols, g.rows, g.cells);
        auto* china = dynamic_cast<ChinaDecole*>(set.Current());
        if (china) {
            EXPECT_TRUE(china->_topRuns.empty() && china->_topCorners.empty());
        }
        auto* africa = dynamic_cast<AfricaDecole*>(set.Current());
        if (africa) {
            EXPECT_TRUE(africa->_topRuns.empty() && africa->_leftPieces.empty() && africa->_bottomRuns.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Board effects

// A 7x8 board of cells without squares, its lower-left corner at (300, 100), fully shown.
class BoardLightTest : public FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        // A fixed seed makes any random choice in the effects repeat from run to run.
        GameSrand(11);
        GameBoard& board = _field->Board();
        // Size, cells and origin are set before BuildField so the field is built from them.
        // SetAllFades then shows every cell fully.
        board._cols = 7;
        board._rows = 8;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 8; ++y)
                board.SetCellCode(x, y, CELL_CHIP);
        board._originX = 300;
        board._originY = 100;
        _field->BuildField();
        _field->SetAllFades(255, 255.0f);
    }
    void TearDown() override
    {
        // The render device is reset here because the contour case opens it.
        ResetRenderDevice();
        FieldFixture::TearDown();
    }
};

TEST_F(BoardLightTest, AppearanceFromTheMiddleReachesEveryCellByItsEnd)
{
    FieldLook& look = _field->Look();
    ASSERT_FALSE(_field->FramePieces().empty());
    {
        // The first Update of 0.25 only spends the delay. The next 1.0 reaches progress 0.5, and
        // the one after that ends the appearance.
        FieldAppearance appearance(0.5f, 0.0f, 0.0f, 4, _field.get(), 0, 0.25f);
        EXPECT_TRUE(look.fadeInRunning);
        EXPECT_TRUE(_field->Blocked());
        EXPECT_EQ(_field->CellFadeAt(3, 4), 0) << "hidden until the delay is over";
        appearance.Update(0.25f);
        EXPECT_EQ(_field->CellFadeAt(3, 4), 0) << "the delay";
        appearance.Update(1.0f);  // progress 0.5: base 255
        EXPECT_EQ(_field->CellFadeAt(3, 4), 255) << "the middle first";
        EXPECT_LT(_field->CellFadeAt(0, 0), 255) << "the corners last";
        EXPECT_FALSE(appearance.IsFinished());
        appearance.Update(1.0f);
        EXPECT_TRUE(appearance.IsFinished());
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 8; ++y)
                EXPECT_EQ(_field->CellFadeAt(x, y), 255) << x << "," << y;
        for (const FramePiece& piece : _field->FramePieces())
            EXPECT_EQ(piece.alpha, 255.0f);
    }
    // The appearance's scope has closed, and its look flag is off and the field unblocked again.
    EXPECT_FALSE(look.fadeInRunning);
    EXPECT_FALSE(_field->Blocked()) << "given back once no square falls";
}

// The look is rebuilt when the outline changes, not when a cell's code does (sand growing into it).
TEST_F(BoardLightTest, TheLookFollowsTheOutlineNotTheCellCodes)
{
    FieldLook& look = _field->Look();
    // Refresh reports whether it rebuilt. Code 232 at (2, 2) keeps the cell, so the outline is
    // unchanged. Code 0 at (0, 0) removes a corner cell, which changes it. A second Refresh with
    // nothing new returns false.
    EXPECT_FALSE(look.Refresh(*_field));
    _field->Board().SetCellCode(2, 2, 232);
    EXPECT_FALSE(look.Refresh(*_field));
    _field->Board().SetCellCode(0, 0, 0);
    EXPECT_TRUE(look.Refresh(*_field)) << "a new corner";
    EXPECT_FALSE(look.Refresh(*_field));
    // PlaceLevel with country 3 must rebuild the look and switch the decoration to England.
    _field->PlaceLevel(3, _field->Level());
    EXPECT_TRUE(look.Refresh(*_field));
    EXPECT_NE(dynamic_cast<EnglandDecole*>(look.decoles.Current()), nullptr);
}

TEST_F(BoardLightTest, AFadeOutEndsWithEveryCellGone)
{
    FieldLook& look = _field->Look();
    // With 1 as the sixth argument the appearance fades out, and after 1 second every cell is at
    // 0.
    FieldAppearance appearance(1.0f, 0.0f, 0.0f, 1, _field.get(), 1, 0.0f);
    EXPECT_TRUE(look.fadeOutRunning);
    appearance.Update(1.0f);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(_field->CellFadeAt(x, y), 0);
}

TEST_F(BoardLightTest, ContourLightStandsStillWhileTheFieldIsInvisibleAndLightsChipsItPasses)
{
    LevelContourLighting light(0.5f, _field.get());
    // While the field is faded out, an update of 1 second moves nothing: progress stays 0 and the
    // band stays at -1500.
    _field->FadeField(-1.0f);
    light.Update(1.0f);
    EXPECT_EQ(light.GetProgress(), 0.0f);
    EXPECT_EQ(light.BandPosition(), -1500);
    _field->FadeField(1.0f);
    // Once the field is visible, one second moves the band to 0.
    light.Update(1.0f);
    EXPECT_EQ(light.BandPosition(), 0);
    // The band runs along x - y: bright on it, dark 120 pixels away.
    EXPECT_EQ(light.Light(200.0f, 200.0f, 255.0f), int(192.0f * 1.2f));
    EXPECT_EQ(light.Light(320.0f, 200.0f, 255.0f), 0);
    // A chip on the band starts its light.
    Square* chip = _field->Board().AddSquare(0, 0, 2);
    chip->_posX = -300.0f + 150.0f;
    chip->_posY = -100.0f + 150.0f;  // screen (150, 150): x - y = 0
    // This square sits at screen (600, 100), where x - y = 500, far from the band.
    Square* far = _field->Board().AddSquare(1, 0, 3);
    far->_posX = 300.0f;
    far->_posY = 0.0f;
    // Draw needs the device opened on the recording window, and drawing is what sets _lit.
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    light.Draw();
    EXPECT_TRUE(chip->_lit);
    EXPECT_FALSE(far->_lit);
    EXPECT_FALSE(light.IsFinished());
    // After 1 visible second the light is not finished; after 2.1 it is.
    light.Update(1.1f);
    EXPECT_TRUE(light.IsFinished());
}

TEST_F(BoardLightTest, FlashFlickersUntilStoppedAndDrawsOnlyBallsBetweenOnePoint)
{
    // Start and end are the same point, so the length is 0.
    Flash flash(100, 100, 100, 100, 1.0f, _field.get());
    EXPECT_EQ(flash.Length(), 0.0f);
    flash.Update(0.05f);
    // After 0.05 seconds the first ball's size lies between 48 and 63.
    EXPECT_GE(flash.BallSize(0), 48);
    EXPECT_LT(flash.BallSize(0), 64);
    flash.Update(100.0f);
    EXPECT_FALSE(flash.IsFinished()) << "no end of its own";
    flash.Stop();
    EXPECT_TRUE(flash.IsFinished());
    // From (0, 0) to (300, 400) the length is the square root of 300² + 400², which is 500.
    Flash bolt(0, 0, 300, 400, 1.0f, _field.get());
    EXPECT_FLOAT_EQ(bolt.Length(), 500.0f);
}

} // namespace
