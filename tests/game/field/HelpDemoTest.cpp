// The help view's demonstrations on the demo's own "help.xml" and board-state files: loaded, played to
// their end, and written back.
#include "game/field/GameField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/field/GameFieldObserver.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/GameInfo.h"
#include "support/TempFolder.h"
#include "tests/game/field/FieldFixture.h"

namespace {

class HelpDemoTest : public FieldFixture {
protected:
    HelpDemoTest() : FieldFixture("pole1") {}

    void SetUp() override
    {
        // Stores the working folder and switches to the demo folder before the fixture builds the
        // field. This lets help.xml and the relative help/ paths resolve; TearDown switches back
        // only after the field is gone.
        _folder = std::filesystem::current_path();
        std::filesystem::current_path(ORVANTHE_DEMO_DIR);
        FieldFixture::SetUp();
        // Turns on help-view mode before any RunHelp or LoadState call.
        _field->SetHelpView(true);
    }

    void TearDown() override
    {
        FieldFixture::TearDown();
        std::filesystem::current_path(_folder);
    }

    std::filesystem::path _folder;
};

TEST_F(HelpDemoTest, TheSwapDemonstrationPlaysToItsEnd)
{
    _field->RunHelp("window1");
    const GameBoard& board = _field->Board();
    ASSERT_EQ(board._cols, 6);
    ASSERT_EQ(board._rows, 5);
    EXPECT_EQ(board._kinds[2][2], 1);
    EXPECT_EQ(_field->DemoPointer(), GamePoint(250, -30));
    EXPECT_FALSE(_field->Blocked());

    // Run takes frames: int(1.0f / kFrame) is one second of play. The nine seconds below bring the
    // total to ten, enough for the demo to end.
    Run(int(1.0f / kFrame));
    EXPECT_FLOAT_EQ(_field->HelpFade(), 1.0f) << "faded in";
    Run(int(9.0f / kFrame));
    EXPECT_TRUE(_field->DemoIdle());
    EXPECT_EQ(_field->DemoPointer(), GamePoint(100, 140));
    EXPECT_FLOAT_EQ(_field->HelpFade(), 0.0f) << "faded out";
    // The swap made a line; the refill took its kinds from the entry's list, in turn.
    EXPECT_GE(_field->HelpRefillsTaken(), 3u);
    EXPECT_FALSE(_field->Blocked());
    // After the refill, all 6 × 5 = 30 squares are filled again, each with a kind from 0 to 3.
    EXPECT_EQ(board.Squares().size(), 30u);
    for (const auto& square : board.Squares())
        EXPECT_TRUE(square->_kind >= 0 && square->_kind <= 3) << square->_kind;
}

TEST_F(HelpDemoTest, TheArtefactDemonstrationBringsThePieceDown)
{
    _field->RunHelp("window2");
    const GameBoard& board = _field->Board();
    EXPECT_EQ(board._kinds[3][1], KIND_ARTEFACT);
    Run(int(10.0f / kFrame));
    EXPECT_TRUE(_field->DemoIdle());
    for (const auto& square : board.Squares())
        EXPECT_FALSE(IsArtefactKind(square->_kind)) << "the piece left the board at the bottom";
    EXPECT_EQ(board.Squares().size(), 30u);
}

TEST_F(HelpDemoTest, AnUnknownDemonstrationSetsTheFlagsAndStaysIdle)
{
    _field->SetBlocked(true, "HelpDemoTest");
    // The unknown name still clears the block set just before, starts play and sets the sun energy
    // to 0.3. It places no squares.
    _field->RunHelp("window9");
    EXPECT_TRUE(_field->IsPlaying());
    EXPECT_FALSE(_field->Blocked());
    EXPECT_FLOAT_EQ(_field->Sun().SunEnergy(), 0.3f);
    Run(10);
    EXPECT_TRUE(_field->DemoIdle());
    EXPECT_TRUE(_field->Board().Squares().empty());
}

TEST_F(HelpDemoTest, ANewDemonstrationTakesItsRefillKindsFromTheStart)
{
    _field->RunHelp("window1");
    Run(int(5.0f / kFrame));
    ASSERT_GT(_field->HelpRefillsTaken(), 0u);
    // A second run of the same demo resets the refill counter and restarts the kind list at its
    // first entry.
    _field->RunHelp("window1");
    EXPECT_EQ(_field->HelpRefillsTaken(), 0u);
    EXPECT_EQ(_field->HelpRefillKinds(), (std::vector<int>{2, 3, 1}));
}

TEST_F(HelpDemoTest, ASavedStateLoadsBackAsTheSameBoard)
{
    ASSERT_TRUE(_field->LoadState("help/artefact.txt"));
    const TempFolder folder("orv_help");
    const std::string saved = folder / "state.txt";
    ASSERT_TRUE(_field->SaveState(saved));
    // A second field built from "pole2" loads the saved file. Its board, clocks, sun increments
    // and cell fade must then match what the first field loaded.
    const std::unique_ptr<GameField> other = MakeField("pole2");
    other->SetHelpView(true);
    ASSERT_TRUE(other->LoadState(saved));
    const GameBoard& a = _field->Board();
    const GameBoard& b = other->Board();
    ASSERT_EQ(a._cols, b._cols);
    ASSERT_EQ(a._rows, b._rows);
    for (int x = 0; x < a._cols; ++x)
        for (int y = 0; y < a._rows; ++y)
            EXPECT_EQ(a._kinds[x][y], b._kinds[x][y]) << x << "," << y;
    EXPECT_FLOAT_EQ(other->Clock().LevelTime(), 60.0f);
    EXPECT_FLOAT_EQ(other->Clock().TipTime(), 8.0f);
    EXPECT_FLOAT_EQ(other->Sun().SunInc()[5], 0.5f);
    EXPECT_EQ(other->CellFadeAt(0, 0), 255);
}

TEST_F(HelpDemoTest, ABrokenStateFileKeepsTheBoard)
{
    ASSERT_TRUE(_field->LoadState("help/swap.txt"));
    // A failed load returns false and keeps the 30 squares of the swap board.
    EXPECT_FALSE(_field->LoadState("help/no_such_state.txt"));
    EXPECT_EQ(_field->Board().Squares().size(), 30u);
}

} // namespace
