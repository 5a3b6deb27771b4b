// The tutorials, the idle hint and the tutorial window's placement and life, on small boards.
#include "game/field/GameField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/field/GameFieldObserver.h"
#include "game/field/ShowMessage.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/GameInfo.h"
#include "tests/game/field/FieldFixture.h"

namespace {

class TutorialTest : public FieldFixture {
protected:
    TutorialTest() : FieldFixture("Tut") {}

    void SetUp() override
    {
        _record = FieldRecord();
        FieldFixture::SetUp();
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.levelNotComp = true;
        player.timeToLevel = 100.0f;
        player.level = 1;
        _field->UseLevel(PlayedLevel());
        _field->Clock().SetLevelTime(100.0f);
        _field->Tutor().AllowTips(true);
        _field->PlaceLevel(1, 1);
    }

    // Rows from the top. Digits: chips; "L" locked chip, "b" flash bonus square, "A" artefact piece.
    void Build(const std::vector<std::string>& rows)
    {
        FieldFixture::Build(rows, {{'L', KIND_LOCKED + 1}, {'b', KIND_BONUS_L}, {'A', KIND_ARTEFACT}}, 4);
    }

    // The two bottom-left chips of the boards below swapped: no line, and the pair travels back, which on
    // the first level opens its tutorial.
    static void MakeWrongMove(GameField& field)
    {
        ASSERT_TRUE(field.TrySwap(0, 0, 1, 0));
        for (int i = 0; i < 60 && !field.ShowsMessage(); ++i)
            Run(1);
    }
};

// Boards without lines: plain chips, with an artefact piece, with a locked chip.
const std::vector<std::string> kPlain = {"0123", "1230", "2301", "3012"};
const std::vector<std::string> kWithPiece = {"0123", "1A30", "2301", "3012"};
const std::vector<std::string> kWithLock = {"0123", "1L30", "2301", "3012"};

TEST_F(TutorialTest, EachTriggerOpensItsTutorialOnceAndRecordsIt)
{
    struct Case {
        int trigger;
        int value;
        std::string key;
        std::vector<std::string> board;
        std::function<void(GameField&, PlayerInfo&)> setup;
    };
    const std::vector<Case> cases = {
        {10, 0, "FirstChallenge", kPlain, [](GameField& f, PlayerInfo&) { f.TakeChallenge(ChallengeLevel(1)); }},
        {8, 0, "soYouCollectSun", kPlain, [](GameField& f, PlayerInfo&) { f.PlaceLevel(2, f.Level()), f.Sun().SetSunEnergy(0.4f); }},
        {9, 0, "youTakeSun", kPlain, [](GameField& f, PlayerInfo&) { f.PlaceLevel(2, f.Level()), f.Sun().BeginLevel(1.0f); }},
        {1, 0, "msg_2", kWithPiece, [](GameField& f, PlayerInfo&) { f.CountMove(); }},
        {2, 0, "msg_4", kWithPiece, [](GameField& f, PlayerInfo& p) { p.level = 2, f.KeepArtefactPiece(1), f.KeepArtefactPiece(0); }},
        {3, 0, "msg_3", kPlain, [](GameField& f, PlayerInfo&) { MakeWrongMove(f); }},
        {4, 0, "locked_chip", kWithLock, [](GameField&, PlayerInfo&) {}},
        {5, 2, "clickBonus_3", kPlain, [](GameField&, PlayerInfo&) {}},
        {6, 0, "thisIsTimer", kPlain, [](GameField& f, PlayerInfo&) { f.Clock().SetTimeUsed(51.0f); }},
        {7, 0, "artefactSwap", {"0123", "2A20", "0231", "3012"}, [](GameField&, PlayerInfo& p) { p.level = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        Build(c.board);
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        c.setup(*_field, player);
        _field->Tutor().CheckTutorial(c.trigger, c.value);
        EXPECT_TRUE(_field->ShowsMessage());
        EXPECT_TRUE(g_GameInfo.IsHintShow(c.key));
        EXPECT_EQ(Count("TipWindow"), 1);
        EXPECT_TRUE(_field->Tutor().TipWindowUsed());

        // Closed, the window fades out and the same trigger stays quiet (only "msg_3" comes back).
        _field->CloseMessage();
        Run(30);
        EXPECT_FALSE(_field->ShowsMessage());
        _field->Tutor().CheckTutorial(c.trigger, c.value);
        EXPECT_EQ(_field->ShowsMessage(), c.key == "msg_3");
    }
}

TEST_F(TutorialTest, ArtefactTutorialPointsDownThePiecesFallPath)
{
    Build({"0A23", "1230", "2301", "3012"});
    _field->CountMove();
    _field->Tutor().CheckTutorial(1, 0);
    ASSERT_TRUE(_field->ShowsMessage());
    EXPECT_TRUE(_field->Tutor().TipArtefactHighlight());
    EXPECT_TRUE(_field->Tutor().TipPointerShown());
    EXPECT_TRUE(_field->Tutor().TipPointerStyle());
    EXPECT_TRUE(g_GameInfo.IsHintShow("msg_1"));
    // The piece stands in row 3 of column 1: the arrows start under it and grow down three rows.
    EXPECT_EQ(_field->Tutor().TipX(), 100 + 60);
    EXPECT_EQ(_field->Tutor().TipY(), 100 + 2 * 40);
    EXPECT_EQ(_field->Tutor().TipDropRows(), 3);
}

TEST_F(TutorialTest, WithoutHintsNothingOpensButTheEarlyRecordedKeysAreRecorded)
{
    Build(kPlain);
    g_GameInfo.getActivePlayer().hintsEnabled = false;
    _field->TakeChallenge(ChallengeLevel(1));
    _field->Tutor().CheckTutorial(10, 0);
    EXPECT_TRUE(g_GameInfo.IsHintShow("FirstChallenge"));
    _field->PlaceLevel(2, _field->Level());
    _field->Sun().SetSunEnergy(0.5f);
    _field->Tutor().CheckTutorial(8, 0);
    EXPECT_TRUE(g_GameInfo.IsHintShow("soYouCollectSun"));
    _field->Clock().SetTimeUsed(60.0f);
    _field->Tutor().CheckTutorial(6, 0);
    EXPECT_FALSE(g_GameInfo.IsHintShow("thisIsTimer"));
    EXPECT_FALSE(_field->ShowsMessage());
    EXPECT_EQ(Count("TipWindow"), 0);
}

TEST_F(TutorialTest, WhileASwapMovesOnlyTheWrongMoveTutorialOpens)
{
    Build(kWithLock);
    ASSERT_TRUE(_field->TrySwap(0, 0, 1, 0));
    ASSERT_TRUE(_field->SwapMoving());
    _field->Tutor().CheckTutorial(4, 0);
    EXPECT_FALSE(_field->ShowsMessage());
    _field->Tutor().CheckTutorial(3, 0);
    EXPECT_TRUE(_field->ShowsMessage());
    // The swap the window speaks of.
    EXPECT_EQ(_field->LastSwap(), (std::array<int, 4>{0, 0, 1, 0}));
}

// The first level's wrong move opens its tutorial before the pair is sent back: the window holds what moved
// before it, not the pair's way home, which settles under the open window.
TEST_F(TutorialTest, AWrongMoveGoesBackUnderItsTutorial)
{
    // Swapping the two bottom-left chips makes no line; the top row keeps a move for afterwards.
    Build({"0113", "1231", "2301", "3012"});
    g_GameInfo.getActivePlayer().cycle = 1;
    Square* left = _field->Board().GetSquare(0, 0);
    ASSERT_TRUE(_field->TrySwap(0, 0, 1, 0));
    for (int i = 0; i < 60 && !_field->ShowsMessage(); ++i)
        Run(1);
    ASSERT_TRUE(_field->ShowsMessage());
    EXPECT_TRUE(g_GameInfo.IsHintShow("msg_3"));
    Run(30);
    EXPECT_TRUE(_field->ShowsMessage()) << "the window waits for its button";
    EXPECT_EQ(_field->Board().GetSquare(0, 0), left) << "the chip is home again";
    EXPECT_FALSE(_field->Blocked());
    EXPECT_EQ(Count("ChipWrongMove"), 1);
}

TEST_F(TutorialTest, TheTimerTutorialWaitsLongerOnceATipWindowWasShown)
{
    Build(kPlain);
    // A window shown and closed before.
    ASSERT_TRUE(_field->Tutor().ShowTipWindow("msg_3", GamePoint{300, 300}, true, false));
    _field->CloseMessage();
    Run(30);
    ASSERT_FALSE(_field->ShowsMessage());
    _field->Clock().SetTimeUsed(60.0f);
    _field->Tutor().CheckTutorial(6, 0);
    EXPECT_FALSE(_field->ShowsMessage());
    _field->Clock().SetTimeUsed(67.0f);
    _field->Tutor().CheckTutorial(6, 0);
    EXPECT_TRUE(_field->ShowsMessage());
}

TEST_F(TutorialTest, AClosedWindowGivesTheMovesBackAtOnceAndTheRestAfterItsFade)
{
    Build(kPlain);
    MakeWrongMove(*_field);
    _field->Tutor().CheckTutorial(3, 0);
    ASSERT_TRUE(_field->ShowsMessage());
    Run(2);
    EXPECT_GT(_field->MessageTime(), 0.0f);
    _field->CloseMessage();
    Run(1);
    EXPECT_TRUE(_field->ShowsMessage()) << "a quarter second of fading first";
    Run(20);
    EXPECT_FALSE(_field->ShowsMessage());
    EXPECT_EQ(_field->MessageCheckBox(), nullptr);
}

TEST(ShowMessagePlace, WindowsStayOnTheScreenBesideTheirPoint)
{
    struct Case {
        int x, y, w, h;
        bool autoPlace;
        int left, bottom;
    };
    const Case cases[] = {
        {400, 300, 200, 100, false, 300, 250},  // centred on the point
        {400, 200, 200, 100, true, 300, 280},   // above the point
        {790, 200, 200, 100, true, 550, 280},   // at the right edge: left of the point
        {20, 200, 200, 100, true, 40, 280},     // at the left edge
        {400, 450, 200, 100, true, 300, 230},   // no room above: below the point
        {500, 500, 300, 100, false, 270, 450},  // its top reaches 546: pushed left to 570 - W
    };
    for (const Case& c : cases) {
        const GamePoint p = ShowMessage::Place(c.x, c.y, c.w, c.h, c.autoPlace, 0);
        EXPECT_EQ(p.x, c.left) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.bottom) << c.x << "," << c.y;
    }
}

TEST_F(TutorialTest, TheIdleHintComesAfterTheTipTime)
{
    Build({"0A12", "1230", "2311", "3100"});
    g_GameInfo.ShowHint("msg_1");
    _field->AcceptMessage(Message("SetActive", 1));
    _field->Clock().SetTipTime(2.0f);
    Run(int(1.8f / kFrame));
    EXPECT_EQ(Count("Hint"), 0);
    Run(int(0.4f / kFrame));
    EXPECT_EQ(Count("Hint"), 1);
    EXPECT_LT(_field->Clock().IdleTime(), 0.5f) << "a shown hint starts the idle time again";
    EXPECT_FALSE(_field->ShowsMessage()) << "no tutorial window once msg_1 has been shown";
}

TEST_F(TutorialTest, TheFirstIdleHintOfTheFirstLevelOpensItsTutorial)
{
    Build({"0123", "1230", "2301", "0010"});
    _field->Tutor().ShowHint();
    EXPECT_EQ(Count("Hint"), 1);
    EXPECT_TRUE(g_GameInfo.IsHintShow("msg_1"));
    EXPECT_TRUE(_field->ShowsMessage());
    EXPECT_TRUE(_field->Tutor().TipPointerShown());
}

} // namespace
