// The real game on the demo: the bonus squares in the first level's bottom row fly to their buttons, and
// the bomb, the swap, the sun and the time bonus are used with clicks.
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "game/field/BonusMover.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "profile/GameInfo.h"

namespace {

using DemoTest::Field;
using DemoTest::Ready;

GamePoint CellPoint(const GameField& field, int x, int y)
{
    const GameBoard& board = field.Board();
    return GamePoint(board._originX + x * board._cellSize + board._cellSize / 2,
                     board._originY + y * board._cellSize + board._cellSize / 2);
}

// The swap bonus's flight of the chip that left column x of the top row, if it flies.
const SwapBonusSquareMover* FlightFrom(GameField& field, int x)
{
    for (GameEffect* effect : field.Effects().RunningEffects()) {
        const auto* mover = dynamic_cast<const SwapBonusSquareMover*>(effect);
        // The square has taken its target cell already; it left the neighbouring one.
        if (mover && mover->FlyingSquare() && mover->FlyingSquare()->_x == x + 1)
            return mover;
    }
    return nullptr;
}

// Points of the chip's box (the cell around its centre, game coordinates) that show its colour.
int ChipPixels(DemoTest::Driver& d, const FloatPoint& centre, unsigned colour)
{
    const auto channel = [](unsigned c, int shift) { return int(c >> shift & 0xFF); };
    int n = 0;
    for (int y = int(centre.y) - 18; y < int(centre.y) + 18; ++y)
        for (int x = int(centre.x) - 18; x < int(centre.x) + 18; ++x) {
            const unsigned c = d.Pixel(x, 599 - y);
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference += std::abs(channel(c, shift) - channel(colour, shift));
            n += difference < 60 ? 1 : 0;
        }
    return n;
}

struct ChipFace {
    unsigned colour = 0;
    int onStart = 0;
};

void ClickButton(DemoTest::Driver& d, const GameField& field, int i)
{
    const BonusPanel::BonusButton& button = field.Bonuses().Button(i);
    d.ClickGamePoint(GamePoint(int(button.x) + button.size / 2, int(button.y) + button.size / 2));
}

// A bonus of the button arrives, as when its square flies from the bottom to the button, and is armed.
DemoTest::DemoSession::Action ArmNewBonus(int button)
{
    return [button](DemoTest::Driver& d) {
        GameField* field = Field(d);
        field->FlightStarted();
        field->BonusArrived(button);
        ClickButton(d, *field, button);
    };
}

TEST(BonusPlay, BonusesAreCollectedAtTheBottomAndUsedWithClicks)
{
    DemoTest::DemoSession session("bonus");
    // The flying chip turns through its frames by the game's clock: a full step per frame puts the same
    // frame under the pixel checks on a busy machine as on an idle one.
    session.CountEveryFrameAsAFullStep();
    auto first = std::make_shared<Move>();
    auto half = std::make_shared<bool>(false);
    auto squares = std::make_shared<int>(0);
    auto face = std::make_shared<ChipFace>();
    DemoTest::StartTheFirstLevel(session)
        .WaitFor("the tutorials are switched off", DemoTest::TutorialsOff, 10)
        // The bottom row's bomb and swap bonus are collected by the first check of the board.
        .WaitFor("the bomb and the swap bonus have flown to their buttons",
                 [](DemoTest::Driver& d) {
                     GameField* field = Field(d);
                     return field && Ready(d) && field->Bonuses().BonusCount(3) >= 1 &&
                            field->Bonuses().BonusCount(2) >= 1;
                 },
                 20)
        .Do("arm the bomb",
            [](DemoTest::Driver& d) {
                GameField* field = Field(d);
                EXPECT_EQ(g_GameInfo.getActivePlayer().bonusCounts[3], field->Bonuses().BonusCount(3));
                ClickButton(d, *field, 3);
            })
        .Do("drop it in the middle of the board",
            [=](DemoTest::Driver& d) {
                GameField* field = Field(d);
                EXPECT_EQ(field->Bonuses().ArmedBonus(), 3);
                *squares = g_GameInfo.getActivePlayer().tiles;
                d.ClickGamePoint(CellPoint(*field, 3, 4));
            })
        .Do("the blast took a diamond of squares",
            [=](DemoTest::Driver& d) {
                GameField* field = Field(d);
                EXPECT_EQ(field->Bonuses().ArmedBonus(), -1);
                EXPECT_EQ(field->Bonuses().BonusCount(3), 0);
                EXPECT_EQ(g_GameInfo.getActivePlayer().bonusCounts[3], 0);
                EXPECT_EQ(g_GameInfo.getActivePlayer().tiles, *squares + 13) << "the whole diamond around the cell";
                EXPECT_EQ(g_GameInfo.getLevelProgress(0, 0).used[3], 1);
                EXPECT_TRUE(field->Blocked());
            })
        .WaitFor("the board refills", Ready, 20)
        .Do("arm the swap and pick two chips of different colours",
            [](DemoTest::Driver& d) {
                GameField* field = Field(d);
                ClickButton(d, *field, 2);
            })
        .Do("first chip",
            [=](DemoTest::Driver& d) {
                GameField* field = Field(d);
                EXPECT_EQ(field->Bonuses().ArmedBonus(), 2);
                // Two neighbours of the top row: each flies over the other's emptied cell.
                const GameBoard& board = field->Board();
                const int top = board._rows - 1;
                for (int x = 0; x + 1 < board._cols && !*half; ++x) {
                    const Square* a = board.GetSquare(x, top);
                    const Square* b = board.GetSquare(x + 1, top);
                    if (a && b && a->_kind >= 0 && a->_kind < 16 && b->_kind >= 0 && b->_kind < 16 &&
                        a->_kind != b->_kind) {
                        *first = Move{x, top, x + 1, top};
                        *half = true;
                    }
                }
                ASSERT_TRUE(*half);
                d.ClickGamePoint(CellPoint(*field, first->x1, first->y1));
            })
        .Do("second chip",
            [=](DemoTest::Driver& d) {
                GameField* field = Field(d);
                *half = false;
                d.ClickGamePoint(CellPoint(*field, first->x2, first->y2));
            })
        .Do("the two chips fly, face on as they start",
            [=](DemoTest::Driver& d) {
                GameField* field = Field(d);
                EXPECT_EQ(field->SwapBonusMovers(), 2);
                EXPECT_EQ(field->Bonuses().BonusCount(2), 0);
                const SwapBonusSquareMover* mover = FlightFrom(*field, first->x1);
                ASSERT_NE(mover, nullptr);
                EXPECT_LT(mover->GetProgress(), 0.1f);
                const FloatPoint c = mover->Centre();
                face->colour = d.Pixel(int(c.x), 599 - int(c.y));
                face->onStart = ChipPixels(d, c, face->colour);
                EXPECT_GT(face->onStart, 300) << "the chip's face, colour " << std::hex << face->colour;
            })
        .WaitFor("a quarter of the flight: the chips are edge on",
                 [=](DemoTest::Driver& d) {
                     const SwapBonusSquareMover* mover = FlightFrom(*Field(d), first->x1);
                     if (!mover || mover->GetProgress() < 0.2361f)
                         return false;
                     // Frame 8 or 9 of the turn: 80 or 90 degrees about the chip's upright axis.
                     EXPECT_LT(mover->GetProgress(), 0.2777f);
                     DemoTest::SaveScreenshot("bonus-swap-edge-on.png");
                     EXPECT_LT(ChipPixels(d, mover->Centre(), face->colour), face->onStart / 3);
                     return true;
                 },
                 5)
        .WaitFor("the board settles again", Ready, 20)
        .Do("a time bonus is at hand", ArmNewBonus(1))
        .WaitFor("the time runs back and the bonus is used",
                 [](DemoTest::Driver& d) {
                     GameField* field = Field(d);
                     return !field->TimeBonusRunning() && g_GameInfo.getLevelProgress(0, 0).used[1] == 1;
                 },
                 8)
        .WaitFor("the board takes moves", Ready, 10)
        .Do("long lines fill the sun; it is fired with a click",
            [](DemoTest::Driver& d) {
                GameField* field = Field(d);
                field->Sun().ApplySunEnergy(6);
                EXPECT_TRUE(field->Sun().SunReady());
                d.ClickGamePoint(GamePoint(field->Sun().SunX(), field->Sun().SunY()));
            })
        .WaitFor("the sun fires", [](DemoTest::Driver& d) { return Field(d)->Sun().SunFiring(); }, 2)
        // Its rays may free the artefact piece and so win the level.
        .WaitFor("its rays have struck and drained the sun",
                 [](DemoTest::Driver& d) {
                     GameField* field = Field(d);
                     return field && !field->Sun().SunFiring() && field->Sun().SunEnergy() == 0.0f && !field->Sun().SunReady();
                 },
                 10);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The flash bonus strikes every chip of the clicked colour with its bolts and sounds.
TEST(BonusPlay, TheFlashStrikesEveryChipOfTheClickedColour)
{
    DemoTest::DemoSession session("flash");
    auto struck = std::make_shared<int>(0);
    auto tiles = std::make_shared<int>(0);
    DemoTest::StartTheFirstLevel(session)
        .WaitFor("the tutorials are switched off", DemoTest::TutorialsOff, 10)
        .WaitFor("the board takes moves", Ready, 20)
        .Do("a flash bonus is at hand", ArmNewBonus(0))
        .Do("strike the chips of the middle's colour",
            [=](DemoTest::Driver& d) {
                GameField* field = Field(d);
                EXPECT_EQ(field->Bonuses().ArmedBonus(), 0);
                const GameBoard& board = field->Board();
                const Square* chip = board.GetSquare(board._cols / 2, board._rows / 2);
                ASSERT_TRUE(chip && chip->_kind >= 0 && chip->_kind < 16);
                for (const auto& square : board.Squares())
                    *struck += square->_kind == chip->_kind ? 1 : 0;
                *tiles = g_GameInfo.getActivePlayer().tiles;
                d.ClickGamePoint(CellPoint(*field, board._cols / 2, board._rows / 2));
            })
        .WaitFor("the bolts have struck and the board has refilled",
                 [](DemoTest::Driver& d) {
                     return g_GameInfo.getLevelProgress(0, 0).used[0] == 1 && (Ready(d) || d.TopLayer() != "Field");
                 },
                 20)
        .Do("every chip of the colour was struck and the bonus is used", [=](DemoTest::Driver& d) {
            EXPECT_GE(g_GameInfo.getActivePlayer().tiles, *tiles + *struck);
            if (GameField* field = Field(d)) {
                EXPECT_EQ(field->Bonuses().BonusCount(0), 0);
            }
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
