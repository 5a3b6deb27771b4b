// The swap bonus in the real game on the demo does what its tooltip and its tutorial say: it swaps two chips
// of different colours wherever they lie on the board, and leaves an artefact piece where it is. With
// ORVANTHE_TEST_SCREENSHOTS set to a folder its tooltip is saved there as "swap-tooltip.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include "game/board/SquareKinds.h"
#include "gui/GUIManager.h"
#include "gui/TextBlock.h"
#include "profile/GameInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using DemoTest::Driver;
using DemoTest::TopIs;

// The swap bonus's index into both player.bonusCounts and the bonus panel's buttons.
constexpr int kSwap = 2;

// Coordinates of -1 mean nothing was found. FindCells returns false while piece.x stays -1.
struct Cell {
    int x = -1, y = -1, kind = KIND_NONE;
};

// A missing square reads as KIND_NONE, so a wait condition on a bad cell is simply false.
int KindAt(Driver& d, const Cell& cell)
{
    const Square* square = DemoTest::Field(d)->Board().GetSquare(cell.x, cell.y);
    return square ? square->_kind : KIND_NONE;
}

// Two plain chips of different colours as far apart as the board has them, and an artefact piece.
bool FindCells(Driver& d, Cell& first, Cell& far, Cell& piece)
{
    const GameBoard& board = DemoTest::Field(d)->Board();
    // Clears what an earlier call found, so a second search cannot reuse stale cells.
    first = far = piece = Cell{};
    // Holds the Manhattan distance of the best pair so far. Because the test is strictly greater,
    // the first pair reaching the maximum is kept.
    int best = 0;
    for (int y = 0; y < board._rows; ++y)
        for (int x = 0; x < board._cols; ++x) {
            const Square* a = board.GetSquare(x, y);
            if (!a)
                continue;
            // In this row-major scan the last artefact square wins, and it is recorded even though
            // it is not a plain chip.
            if (a->_kind >= KIND_ARTEFACT)
                piece = Cell{x, y, a->_kind};
            if (!IsPlainChipKind(a->_kind))
                continue;
            for (int v = 0; v < board._rows; ++v)
                for (int u = 0; u < board._cols; ++u) {
                    const Square* b = board.GetSquare(u, v);
                    // For example, chips at (0,0) and (3,2) are 3 + 2 = 5 apart.
                    const int distance = std::abs(u - x) + std::abs(v - y);
                    if (b && IsPlainChipKind(b->_kind) && b->_kind != a->_kind && distance > best) {
                        best = distance;
                        first = Cell{x, y, a->_kind};
                        far = Cell{u, v, b->_kind};
                    }
                }
        }
    // Needing at least 4 keeps the pair clearly apart, so the swap is shown working beyond
    // neighbours. A pair at (0,0) and (2,1), which is 3 apart, would not do.
    return best >= 4 && piece.x >= 0;
}

void PressSwapButton(Driver& d)
{
    const BonusPanel::BonusButton& button = DemoTest::Field(d)->Bonuses().Button(kSwap);
    // Clicks the button's centre in game coordinates.
    d.ClickGamePoint(GamePoint(int(button.x) + button.size / 2, int(button.y) + button.size / 2));
}

TEST(SwapBonusDemo, ItSwapsTwoChipsAnywhereAndLeavesAnArtefactPieceAsItsTooltipSays)
{
    DemoTest::DemoSession session("swap");
    session.CountEveryFrameAsAFullStep();
    // Shared pointers let every lambda, captured by value, fill and read the same cells from one
    // step to the next.
    auto first = std::make_shared<Cell>(), far = std::make_shared<Cell>(), piece = std::make_shared<Cell>();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a player with two swap bonuses on the second level", [](Driver&) {
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Swapper"));
            g_GameInfo.setActivePlayer("Swapper");
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.maxStage = player.stage = 1;
            player.maxLevel = player.level = 2;
            player.bonusCounts[kSwap] = 2;
            // Hints are off so that no tutorial takes the clicks meant for the board.
            player.hintsEnabled = false;
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the level takes moves", DemoTest::Ready, 30)
        .Do("point at the swap button", [](Driver& d) {
            const BonusPanel::BonusButton& button = DemoTest::Field(d)->Bonuses().Button(kSwap);
            EXPECT_EQ(button.count, 2);
            // MoveTo takes y flipped against 599, unlike ClickGamePoint, which takes the game
            // point as it is.
            d.MoveTo(int(button.x) + button.size / 2, 599 - (int(button.y) + button.size / 2));
        })
        .WaitFor("its tooltip", [](Driver& d) { return DemoTest::Field(d)->Bonuses().BonusHover(kSwap); }, 5)
        .Wait(2.0)
        .Do("the tooltip tells what the bonus does", [](Driver&) {
            DemoTest::SaveScreenshot("swap-tooltip.png");
            const TextBlock* text = FindTextResource("bonus_3_tip2");
            ASSERT_NE(text, nullptr);
            std::string tip;
            // The lines are joined with spaces so that a phrase broken across lines is still
            // found.
            for (int line = 0; line < text->GetLineCount(); ++line)
                tip += text->GetLineText(line) + " ";
            EXPECT_NE(tip.find("different colours"), std::string::npos) << tip;
            EXPECT_NE(tip.find("wherever"), std::string::npos) << tip;
            // The tip must not limit the swap to neighbouring chips.
            EXPECT_EQ(tip.find("neighbouring"), std::string::npos) << tip;
            EXPECT_NE(tip.find("Artefact pieces stay"), std::string::npos) << tip;
        })
        .WaitFor("the board has far chips and a piece", [=](Driver& d) { return FindCells(d, *first, *far, *piece); }, 5)
        .Do("arm the swap", PressSwapButton)
        .Wait(0.3)
        .Do("click the first chip", [=](Driver& d) { DemoTest::ClickCell(d, *DemoTest::Field(d), first->x, first->y); })
        .Wait(0.3)
        .Do("click the far one", [=](Driver& d) { DemoTest::ClickCell(d, *DemoTest::Field(d), far->x, far->y); })
        .WaitFor("the two have changed places", [=](Driver& d) {
            // Both kinds must have traded places. Matching just one could also come from a refill.
            return KindAt(d, *first) == far->kind && KindAt(d, *far) == first->kind;
        }, 5)
        .WaitFor("the board settles", DemoTest::Ready, 20)
        .Do("one swap used", [](Driver& d) { EXPECT_EQ(DemoTest::Field(d)->Bonuses().Button(kSwap).count, 1); })
        .WaitFor("a piece and a chip to try", [=](Driver& d) { return FindCells(d, *first, *far, *piece); }, 5)
        .Do("arm the swap again", PressSwapButton)
        .Wait(0.3)
        .Do("click a chip", [=](Driver& d) { DemoTest::ClickCell(d, *DemoTest::Field(d), first->x, first->y); })
        .Wait(0.3)
        .Do("click the artefact piece", [=](Driver& d) { DemoTest::ClickCell(d, *DemoTest::Field(d), piece->x, piece->y); })
        .Wait(1.0)
        .Do("the piece stays, and the swap is not used", [=](Driver& d) {
            // A swap onto an artefact piece leaves both cells as they were and spends nothing.
            EXPECT_EQ(KindAt(d, *piece), piece->kind);
            EXPECT_EQ(KindAt(d, *first), first->kind);
            EXPECT_EQ(DemoTest::Field(d)->Bonuses().Button(kSwap).count, 1);
        });
    // The steps chained above run in order here, each wait giving up after the seconds it was
    // given.
    EXPECT_TRUE(session.Run());
    // The run must also leave no error lines in the log.
    session.ExpectNoErrorLines();
}

} // namespace
