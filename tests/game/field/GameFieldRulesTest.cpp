// The rules the field runs by itself (sand, ice, time bombs, the collection at the bottom, the no-moves
// reaction) and the level's end as the field decides it, each on a small board.
#include "game/field/GameField.h"

#include <gtest/gtest.h>

#include "tests/game/field/FieldFixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Random.h"
#include "game/field/GameFieldObserver.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "gui/MessageQueue.h"
#include "profile/GameInfo.h"
#include "support/FieldSpies.h"

namespace {

// One entry per started end-of-level sequence, true when it was lost.
std::vector<bool> g_ends;

class GameFieldRulesTest : public FieldFixture {
protected:
    GameFieldRulesTest() : FieldFixture("Rules") {}

    void SetUp() override
    {
        // A fixed seed makes the field's random picks, and so the squares these tests check, the
        // same on every run.
        GameSrand(3);
        g_ends.clear();
        FieldFixture::SetUp();
        // The spy goes in before anything can end the level, so every end lands in g_ends.
        _field->SetLevelEnding(std::make_unique<LevelEndSpy>([](bool lost) { g_ends.push_back(lost); }));
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.levelNotComp = true;
        player.timeToLevel = 100.0f;
        _field->UseLevel(PlayedLevel());
        _field->Clock().SetLevelTime(100.0f);
        _field->Clock().StartTime();
    }

    // Rows from the top. Digits: plain chips; "S" sand, "I" ice chip of colour 0, "L" locked chip of colour
    // 0, "A" artefact piece 0, "b" bonus square of button 1 (time), "t" chip 0 with a time bomb, "." an
    // empty cell, " " no cell.
    void Build(const std::vector<std::string>& rows)
    {
        // Letters map to kinds, with 't' a plain chip of kind 0; the callback below adds what a
        // kind alone does not carry.
        FieldFixture::Build(rows,
                            {{'S', KIND_SAND}, {'I', KIND_ICE}, {'L', KIND_LOCKED}, {'A', KIND_ARTEFACT},
                             {'b', KIND_BONUS_T}, {'t', 0}},
                            5, 100, [](Square& square, char c) {
                                // Sand is marked and filled to level 1.0; any other square gets no
                                // sand.
                                square._isSand = c == 'S';
                                square._sandLevel = c == 'S' ? 1.0f : 0.0f;
                                if (c == 't') {
                                    // 't' carries a bomb with 5 s on its countdown.
                                    square._hasTimeBomb = true;
                                    square._timeBombTime = 5.0f;
                                }
                            });
    }
};

TEST_F(GameFieldRulesTest, SandGrowsOntoOneNeighbourOfSand)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int grown;  // sand squares added
    };
    const Case cases[] = {
        {"a plain chip beside sand", {"123", "4S1", "213"}, 1},
        {"an empty cell beside sand", {"...", ".S.", "..."}, 1},
        {"no sand at all", {"123", "412", "213"}, 0},
        {"sand walled in by locks and holes", {"LL ", "LSL", " LL"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so Count("SandInc") counts only this case's sounds.
        _record.samples.clear();
        Build(c.rows);
        const auto sandCount = [this]() {
            int n = 0;
            for (const auto& square : _field->Board().Squares())
                n += square->_isSand ? 1 : 0;
            return n;
        };
        const int before = sandCount();
        // One growth step.
        _field->GrowSand();
        EXPECT_EQ(sandCount() - before, c.grown);
        // Each grown square plays SandInc once; sand with only locks and holes around it does not
        // grow.
        EXPECT_EQ(Count("SandInc"), c.grown);
    }
}

TEST_F(GameFieldRulesTest, GrowingSandCoversItsCellAndTakesATimeBombAway)
{
    // Rows run from the top, so the sand sits at (0, 1) above the bomb chip at (0, 0), its only
    // neighbour.
    Build({"S", "t"});
    _field->AcceptMessage(Message("SetActive", 1));
    _field->GrowSand();
    Square* covered = _field->Board().GetSquare(0, 0);
    ASSERT_NE(covered, nullptr);
    EXPECT_TRUE(covered->_isSand);
    EXPECT_TRUE(covered->_sandGrowing);
    // The growing sand takes the bomb away at once, before it has covered the cell.
    EXPECT_FALSE(covered->_hasTimeBomb);
    // The board's cell code turns to sand at once, while the square's kind follows only when the
    // growth is done.
    EXPECT_EQ(_field->Board().CellCode(0, 0), KIND_SAND);
    // 1.5 per second: covered after 2/3 of a second of the observer's frames.
    Run(45);
    EXPECT_FALSE(covered->_sandGrowing);
    EXPECT_EQ(covered->_kind, KIND_SAND);
}

TEST_F(GameFieldRulesTest, IceFreezesOnePlainNeighbourPerStepAndWaitsWhileTheBoardIsBusy)
{
    // Ice at (0, 0) has two plain neighbours, 3 at (1, 0) and 2 at (0, 1); the 2 at (1, 1) is
    // diagonal.
    Build({"22", "I3"});
    // While the board is blocked, SpreadIce returns false and freezes nothing.
    _field->SetBlocked(true, "GameFieldRulesTest");
    EXPECT_FALSE(_field->SpreadIce());
    EXPECT_EQ(KindAt(1, 0), 3);
    _field->SetBlocked(false, "GameFieldRulesTest");
    EXPECT_TRUE(_field->SpreadIce());
    // A frozen chip's kind is KIND_ICE plus its colour, so the 3 becomes KIND_ICE + 3 and the 2
    // KIND_ICE + 2; exactly one of them froze.
    const int frozen = (KindAt(1, 0) == KIND_ICE + 3 ? 1 : 0) + (KindAt(0, 1) == KIND_ICE + 2 ? 1 : 0);
    EXPECT_EQ(frozen, 1);
    EXPECT_EQ(KindAt(1, 1), 2) << "the diagonal chip is no neighbour";
}

TEST_F(GameFieldRulesTest, IceSpreadsOncePerSecondAndCatchesUpAfterABusySpell)
{
    // A piece keeps the level open; the stone keeps it from the ice.
    Build({"A1234", "I1234", "01234"});
    _field->AcceptMessage(Message("SetActive", 1));
    // Any kind from KIND_ICE to KIND_ICE + 15 counts as ice.
    const auto iced = [this]() {
        int n = 0;
        for (const auto& square : _field->Board().Squares())
            n += square->_kind >= KIND_ICE && square->_kind < KIND_ICE + 16 ? 1 : 0;
        return n;
    };
    Run(50);
    EXPECT_EQ(iced(), 1) << "before the first second";
    // Fifteen more frames pass the first second, and one chip freezes.
    Run(15);
    EXPECT_EQ(iced(), 2);
    // Only one spread waits through a busy spell: after three busy seconds the count rises by one,
    // not three.
    _field->SetBlocked(true, "GameFieldRulesTest");
    Run(60 * 3);
    EXPECT_EQ(iced(), 2) << "the board is busy";
    _field->SetBlocked(false, "GameFieldRulesTest");
    Run(1);
    EXPECT_EQ(iced(), 3) << "the waiting spread runs at once";
    Run(50);
    EXPECT_EQ(iced(), 3) << "and the next one a second later";
}

TEST_F(GameFieldRulesTest, TimeBombWaitsForTheFirstMoveThenExplodesAndLosesTheLevel)
{
    // The piece keeps the level open.
    Build({"1A", "t3"});
    _field->AcceptMessage(Message("SetActive", 1));
    // Rows run from the top, so the bomb chip is at (0, 0).
    Square* bomb = _field->Board().GetSquare(0, 0);
    Run(60 * 6);
    EXPECT_FLOAT_EQ(bomb->_timeBombTime, 5.0f) << "no countdown before the player's first move";
    EXPECT_TRUE(g_ends.empty());
    // The first counted move starts the countdown.
    _field->CountMove();
    Run(60 * 7);
    EXPECT_TRUE(bomb->_timeBombExpired);
    EXPECT_TRUE(_field->BombExploded());
    // The explosion sound plays once and the level ends lost.
    EXPECT_EQ(Count("TimeBombExplosion"), 1);
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_TRUE(g_ends.front()) << "lost";
    EXPECT_FALSE(bomb->_hasTimeBomb) << "defused at the end";
}

TEST_F(GameFieldRulesTest, BurningSoundFollowsTheBombsOnTheBoard)
{
    Build({"12", "t3"});
    // Two updates with the bomb on the board start the burning sound once.
    _field->UpdateBombSound();
    _field->UpdateBombSound();
    // With the last bomb gone, the next update stops the sound.
    _field->Board().GetSquare(0, 0)->_hasTimeBomb = false;
    _field->UpdateBombSound();
    EXPECT_EQ(_record.tracks, (std::vector<std::string>{"+TimeBombBurn", "-TimeBombBurn"}));
}

TEST_F(GameFieldRulesTest, PiecesAndBonusSquaresAtTheBottomAreCollectedAndTheLastPieceWins)
{
    // Rows run from the top: both pieces and the bonus stand above the bottom row, so nothing is
    // collected and all 9 squares stay.
    Build({"12A", "b3A", "421"});
    // Only what stands in the lowest cell of its column is taken.
    _field->CheckBonusOrArtefactDown(false);
    EXPECT_EQ(int(_field->Board().Squares().size()), 9);
    // Now the bottom row is "b3A": the bonus at (0, 0) and the piece at (2, 0) are collected, and
    // the other piece waits at (2, 1).
    Build({"12A", "b3A"});
    // Button 1 starts with 2, so collecting the bonus makes 3 both on the panel and in the
    // profile.
    _field->Bonuses().SetBonusCount(1, 2);
    const int pieces = g_GameInfo.getActivePlayer().pieces;
    _field->CheckBonusOrArtefactDown(false);
    EXPECT_EQ(g_GameInfo.getActivePlayer().pieces, pieces + 1) << "the player's pieces count the collected one";
    EXPECT_EQ(_record.buttons, std::vector<int>{1});
    EXPECT_EQ(_field->Bonuses().BonusCount(1), 3);
    EXPECT_EQ(g_GameInfo.getActivePlayer().bonusCounts[1], 3);
    // The collected piece's id is kept.
    EXPECT_EQ(_field->ArtefactIds(), std::vector<int>{0});
    EXPECT_EQ(KindAt(2, 0), KIND_NONE);
    EXPECT_TRUE(g_ends.empty()) << "one piece is still on the board";

    // The settled board after the next fall: the last piece reaches the bottom and the level is won.
    _field->Board().GetSquare(2, 1)->_y = 0;
    // The board is unblocked before and after the collection, so CheckCompleteLevel sees a board
    // at rest.
    _field->SetBlocked(false, "GameFieldRulesTest");
    _field->CheckBonusOrArtefactDown(false);
    _field->SetBlocked(false, "GameFieldRulesTest");
    _field->CheckCompleteLevel();
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_FALSE(g_ends.front()) << "won";
    // A won level stops the time and takes the mouse away.
    EXPECT_TRUE(_field->Clock().TimeStopped());
    EXPECT_FALSE(_field->AcceptsMouse());
    _field->CheckCompleteLevel();
    EXPECT_EQ(g_ends.size(), 1u) << "a level ends once";
}

TEST_F(GameFieldRulesTest, NoMovesShowsTheTextPlaysOnceAndReshufflesFromTheFirstCell)
{
    // No swap makes a line here; the regeneration draws a board with a move.
    Build({"01234", "23401", "40123", "12340", "34012"});
    // Called twice, yet the reaction and its sound start once.
    _field->CheckNoMoves("No moves", 0, 0);
    _field->CheckNoMoves("No moves", 0, 0);
    Run(1);
    EXPECT_TRUE(_field->Reshuffling());
    EXPECT_TRUE(_field->Blocked());
    EXPECT_TRUE(_field->BonusUsed());
    // The wave starts at (0, 0): the cell there turns before the far corner.
    EXPECT_GT(_field->Board().GetSquare(0, 0)->_spin, _field->Board().GetSquare(4, 4)->_spin);
    // Up to 360 frames for the reshuffle, then one more so the field settles.
    for (int i = 0; i < 60 * 6 && _field->Reshuffling(); ++i)
        Run(1);
    Run(1);
    EXPECT_EQ(Count("NoMoves"), 1);
    EXPECT_FALSE(_field->Reshuffling());
    EXPECT_FALSE(_field->Blocked());
    // The regenerated board has a move.
    EXPECT_FALSE(_field->Board().FindMoves(false).empty());
}

TEST_F(GameFieldRulesTest, LockedChipsHitByBonusesStillCrack)
{
    // Modes 3 and -1 have no destroyer of their own for the lock: the chip goes on to the colour rule.
    Build({"L1", "23"});
    // Mode 3 on the locked chip at (0, 1), the top-left cell.
    _field->DestroySquare(0, 1, 0.0f, 3, 0, 0, true);
    EXPECT_EQ(_record.cracked, 1) << "the broken lock's chip cracks in mode 3";
    EXPECT_EQ(KindAt(0, 1), 0) << "a plain chip is left in the cell";
}

TEST_F(GameFieldRulesTest, ASwapOfTwoEmptyCellsIsAcceptedAndSettles)
{
    Build({"12", ".."});
    // The swap of two empty cells is accepted and blocks the board until it settles, given at most
    // 120 frames here.
    EXPECT_TRUE(_field->TrySwap(0, 0, 1, 0));
    for (int i = 0; i < 120 && _field->Blocked(); ++i)
        Run(1);
    EXPECT_FALSE(_field->Blocked());
    EXPECT_FALSE(_field->TrySwap(0, 0, 1, 1)) << "diagonal cells never swap";
}

TEST_F(GameFieldRulesTest, ADoubleClickIsAPress)
{
    Build({"12", "34"});
    // 100 + 20 is the middle of cell (0, 0): cells are 40 pixels wide from the origin at 100, as
    // the click helper further down computes.
    _field->DoubleClick(GamePoint(100 + 20, 100 + 20));
    EXPECT_TRUE(_field->PressPending());
    // The press selects the chip and plays ChipSelect once.
    EXPECT_EQ(Count("ChipSelect"), 1);
}

TEST_F(GameFieldRulesTest, AHoveredSquareLightsAndNeverOutlivesItsBoard)
{
    Build({"12", "34"});
    _field->HoverSquare(GamePoint(100 + 20, 100 + 20));
    Square* hovered = _field->Board().GetSquare(0, 0);
    EXPECT_EQ(_field->HoveredSquare(), hovered);
    EXPECT_TRUE(hovered->_lit);
    // FillBoard replaces the board's squares.
    _field->Board().FillBoard(5u);
    // Never a square the board has let go (a new one may take the old one's place in memory).
    const Square* after = _field->HoveredSquare();
    EXPECT_TRUE(after == nullptr || _field->Board().HoldsSquare(after));
    // The field is activated so the observer runs its hover steps in the frames below.
    _field->AcceptMessage(Message("SetActive", 1));
    _field->Bonuses().Arm(3);
    Run(200);  // the observer's hover steps run on no square
}

TEST_F(GameFieldRulesTest, ChipAnimationsAdvanceWithTheObserver)
{
    Build({"12", "34"});
    Square* selected = _field->Board().GetSquare(0, 0);
    Square* lit = _field->Board().GetSquare(1, 0);
    selected->Select();
    lit->StartLight();
    Run(10);
    // Both animations advance frame by frame under the observer.
    EXPECT_GT(selected->_anim.frame, 0);
    EXPECT_GT(lit->_anim.frame, 36);
    Run(120);
    EXPECT_LE(selected->_anim.frame, 35) << "the selection loops";
    EXPECT_FALSE(lit->_lit) << "a light plays once";
}

TEST_F(GameFieldRulesTest, StartMarksTheLevelNotCompleteAndCheckStartLevelAsksByMoves)
{
    g_GameInfo.getActivePlayer().levelNotComp = false;
    Build({"12", "34"});
    // Start sets levelNotComp back to true.
    _field->AcceptMessage(Message("Start"));
    EXPECT_TRUE(g_GameInfo.getActivePlayer().levelNotComp);

    // Cleared so that only what CheckStartLevel posts is read back.
    g_MessageQueue.Clear();
    ASSERT_EQ(_field->MovesMade(), 0);
    // With no move made, CheckStartLevel posts ExitGame; after two moves it posts
    // ExitGameMenuOpen, in that order in the expected list.
    _field->AcceptMessage(Message("CheckStartLevel"));
    CountMoves(*_field, 2);
    _field->AcceptMessage(Message("CheckStartLevel"));
    std::vector<std::string> posted;
    Message message;
    while (g_MessageQueue.PopFront(message))
        posted.push_back(message.getPublisher());
    EXPECT_EQ(posted, (std::vector<std::string>{"ExitGame", "ExitGameMenuOpen"}));
}

TEST_F(GameFieldRulesTest, PauseHoldsTheBoardAndContinueWaitsForAShownMessage)
{
    Build({"12", "34"});
    _field->FadeField(-0.5f);
    _field->AcceptMessage(Message("PausePress"));
    EXPECT_FALSE(_field->Paused()) << "nothing while the field still fades";

    // A positive fade lets the next PausePress pause the field and block the board.
    _field->FadeField(0.5f);
    _field->AcceptMessage(Message("PausePress"));
    EXPECT_TRUE(_field->Paused());
    EXPECT_TRUE(_field->Blocked());
    // A bare controller named like the field's falls, so Pause and Continue reach it by that name.
    auto* fall = new IController(_field->ControllerName("SquareFall"));
    g_ControllerManager.addController(fall);
    // AcceptNew moves it from waiting to active before the pause.
    g_ControllerManager.AcceptNew();
    _field->AcceptMessage(Message("Pause"));
    EXPECT_TRUE(fall->IsPaused());
    _field->MessageShown(nullptr);
    _field->AcceptMessage(Message("Continue"));
    EXPECT_FALSE(_field->Paused());
    EXPECT_TRUE(fall->IsPaused()) << "a shown message holds the falls";
    _field->MessageGone();
    // With the message gone, a second Continue releases the falls.
    _field->AcceptMessage(Message("Continue"));
    EXPECT_FALSE(fall->IsPaused());
    // Killed by name so it does not stay in the manager after the test.
    _field->KillController("SquareFall");
}

TEST_F(GameFieldRulesTest, WinningAtOnceWaitsForFlyingPieces)
{
    Build({"12", "A4"});
    _field->FlightStarted();
    // FastCompleteLevel wins at once, but not while a piece is in flight.
    _field->AcceptMessage(Message("FastCompleteLevel"));
    EXPECT_TRUE(g_ends.empty());
    _field->FlightLanded();
    // After the landing, the same message ends the level won.
    _field->AcceptMessage(Message("FastCompleteLevel"));
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_FALSE(g_ends.front());
}

TEST_F(GameFieldRulesTest, BonusButtonsArmAndTheBoardClickUsesThem)
{
    Build({"123", "312", "231"});
    _field->PlaceLevel(1, 1);
    const int counts[4] = {0, 0, 0, 1};
    // Only button 3 starts with a bonus, so pressing button 2 arms nothing.
    _field->Bonuses().BeginLevel(counts);
    const auto press = [this](int i) {
        const BonusPanel::BonusButton& button = _field->Bonuses().Button(i);
        // A press is a mouse down and up inside the button, 5 pixels in from its corner.
        _field->MouseDown(GamePoint(int(button.x) + 5, int(button.y) + 5));
        _field->MouseUp(GamePoint(int(button.x) + 5, int(button.y) + 5));
    };
    press(2);
    EXPECT_EQ(_field->Bonuses().ArmedBonus(), -1) << "an empty button does not arm";
    press(3);
    EXPECT_EQ(_field->Bonuses().ArmedBonus(), 3);
    press(3);
    EXPECT_EQ(_field->Bonuses().ArmedBonus(), -1) << "a second press disarms";
    // Armed again, the bomb is used by the next mouse down on the board.
    press(3);
    // 100 + 40 + 20 is the middle of cell (1, 0).
    _field->MouseDown(GamePoint(100 + 40 + 20, 100 + 20));
    // The bomb goes off on the clicked cell (1, 0).
    EXPECT_EQ(_record.particles, std::vector<std::string>{"BombExplode 160 120"});
    EXPECT_EQ(Count("Bomb"), 1);
    EXPECT_EQ(_field->Bonuses().BonusCount(3), 0);
    EXPECT_EQ(g_GameInfo.getActivePlayer().bonusCounts[3], 0);
    // The level's use count for bonus 3 goes up by one.
    EXPECT_EQ(g_GameInfo.getLevelProgress(0, 0).used[3], 1);
    EXPECT_EQ(_field->Bonuses().ArmedBonus(), -1);
    EXPECT_TRUE(_field->NoGrowth());
}

TEST_F(GameFieldRulesTest, SwapBonusSelectsThenExchangesTwoDifferentChips)
{
    Build({"123", "312", "231"});
    _field->PlaceLevel(1, 1);
    // Two swap bonuses, one of which is used.
    _field->Bonuses().SetBonusCount(2, 2);
    const BonusPanel::BonusButton swap = _field->Bonuses().Button(2);
    // A mouse down on the button alone arms the swap.
    _field->MouseDown(GamePoint(int(swap.x) + 5, int(swap.y) + 5));
    EXPECT_EQ(_field->Bonuses().ArmedBonus(), 2);
    const auto click = [this](int x, int y) {
        _field->MouseDown(GamePoint(100 + x * 40 + 20, 100 + y * 40 + 20));
        _field->MouseUp(GamePoint(100 + x * 40 + 20, 100 + y * 40 + 20));
    };
    // Rows run from the top, so (0, 0) holds 2 and (2, 2) holds 3; after the flights they hold
    // each other's chips.
    click(0, 0);
    EXPECT_TRUE(_field->HasSelection()) << "the first click selects";
    click(2, 2);
    Run(90);  // the two chips fly to each other's cells in a second
    EXPECT_EQ(KindAt(0, 0), 3);
    EXPECT_EQ(KindAt(2, 2), 2);
    EXPECT_EQ(_field->Bonuses().BonusCount(2), 1);
    EXPECT_EQ(Count("FlyChipSwap"), 1);
}

TEST_F(GameFieldRulesTest, ArmedBonusIconsCrossFade)
{
    Build({"12", "34"});
    _field->Bonuses().SetArmedBonusIcon("BombBonusTip");
    // Twenty frames fade the first icon fully in.
    Run(20);
    EXPECT_EQ(_field->Bonuses().ArmedIcon(), "BombBonusTip");
    EXPECT_FLOAT_EQ(_field->Bonuses().ArmedIconAlpha(), 255.0f);
    // A new icon does not replace the shown one at once: the old one fades out and only then does
    // the new one fade in.
    _field->Bonuses().SetArmedBonusIcon("SwapBonusTip");
    Run(5);
    EXPECT_EQ(_field->Bonuses().ArmedIcon(), "BombBonusTip") << "the shown one fades out first";
    Run(15);
    EXPECT_EQ(_field->Bonuses().ArmedIcon(), "SwapBonusTip");
    EXPECT_GT(_field->Bonuses().ArmedIconAlpha(), 0.0f);
    // Clearing fades the icon out and leaves no name.
    _field->Bonuses().ClearArmedBonusIcon();
    Run(20);
    EXPECT_EQ(_field->Bonuses().ArmedIcon(), "");
}

TEST_F(GameFieldRulesTest, DeveloperKeysWorkOnlyInDeveloperMode)
{
    struct Case {
        bool devMode;
        int key;
        int ends;
        float timeUsed;
    };
    // F wins at once; E halves the time left.
    const Case cases[] = {{false, 'F', 0, 20.0f}, {true, 'F', 1, 20.0f}, {false, 'E', 0, 20.0f}, {true, 'E', 0, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.key)) + (c.devMode ? " in developer mode" : ""));
        g_ends.clear();
        // Each case reloads the level and rebuilds the board, so an earlier case's end does not
        // carry over.
        _field->UseLevel(PlayedLevel());
        Build({"1A", "23"});
        _field->Clock().SetTimeUsed(20.0f);
        g_GameInfo.devMode = c.devMode;
        _field->AcceptMessage(Message("KeyPress", c.key));
        // devMode is shared and switched off straight after the key, so later cases and tests run
        // outside developer mode.
        g_GameInfo.devMode = false;
        EXPECT_EQ(int(g_ends.size()), c.ends);
        // E with 20 of 100 s used leaves 80, halves them to 40, and so makes 60 used; outside
        // developer mode the 20 stay.
        EXPECT_FLOAT_EQ(_field->Clock().TimeUsed(), c.timeUsed);
    }
}

// Nothing in the game switches the screensaver mode on; it is driven here directly.
TEST_F(GameFieldRulesTest, ScreensaverPlansBoundedMovesAndPlaysThem)
{
    // The player holds five each of bonuses 3 and 0 during the planning.
    g_GameInfo.getActivePlayer().bonusCounts[3] = 5;
    g_GameInfo.getActivePlayer().bonusCounts[0] = 5;
    for (const std::vector<std::string>& rows : {std::vector<std::string>{"0", "1", "2"},
                                                  std::vector<std::string>{"012"}}) {
        Build(rows);
        for (int i = 0; i < 200; ++i)
            _field->Screensaver().PlanDemoMove();  // one column, one row: small boards plan nothing or a plain move
        _field->Screensaver().ClearPlan();
    }
    Build({"21342", "34213", "12031", "00122"});
    _field->Screensaver().ClearPlan();
    // Mode and cover on, the field active and the player's mouse off: only the screensaver's
    // pointer can move.
    _field->Screensaver().SetScreensaverMode(true);
    _field->Screensaver().SetScreensaverCover(true);
    _field->AcceptMessage(Message("SetActive", 1));
    _field->SetAcceptMouse(false, "GameFieldRulesTest");
    // Up to 1200 frames until the first move.
    for (int i = 0; i < 60 * 20 && _field->MovesMade() == 0; ++i)
        Run(1);
    EXPECT_GT(_field->MovesMade(), 0) << "the pointer made a move";
    EXPECT_FALSE(_field->AcceptsMouse()) << "the player's own mouse stays off";
    EXPECT_TRUE(g_ends.empty()) << "the screensaver never ends a level";
}

// The cover closes over the screen at 128 a second up to opaque, and opens from there as fast.
TEST_F(GameFieldRulesTest, ScreensaverCoverFadesBetweenClearAndOpaque)
{
    struct Case {
        float closing;
        float opening;
        float alpha;
    };
    // Turning the mode on closes the cover, and SetScreensaverCover(true) then opens it: 1 s
    // closing gives 128; 3 s would give 384, held at 255; from 255, 1 s opening leaves 127; from
    // 128, 2 s opening would go below 0 and stays at 0.
    for (const Case& c : {Case{1.0f, 0.0f, 128.0f}, Case{3.0f, 0.0f, 255.0f}, Case{10.0f, 1.0f, 127.0f},
                          Case{1.0f, 2.0f, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.closing) + " s closing, " + std::to_string(c.opening) + " s opening");
        // A fresh saver per case on the same field, starting clear.
        FieldScreensaver saver(*_field);
        saver.SetScreensaverMode(true);
        saver.Update(c.closing);
        saver.SetScreensaverCover(true);
        saver.Update(c.opening);
        EXPECT_FLOAT_EQ(saver.ScreensaverCoverAlpha(), c.alpha);
    }
}

// "LoadLevel" takes the level the profile names, resets the level's state and lets the filled board drop in.
TEST_F(GameFieldRulesTest, LoadLevelTakesTheProfilesLevel)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    // The level map is loaded with the demo directory as the working directory, and the previous
    // one is restored at the end.
    std::filesystem::current_path(ORVANTHE_DEMO_DIR);
    g_GameInfo.LoadLevelMap();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    struct Case {
        int level;
        float tipTime;
        std::vector<int> artefactIds;  // pieces of the stage's earlier levels
    };
    for (const Case& c : {Case{1, 8.0f, {}}, Case{2, 8.0f, {0}}}) {
        SCOPED_TRACE(c.level);
        player.stage = 1;
        player.level = c.level;
        _field->PlaceLevel(1, c.level);
        // The warning flag and pieces 7 and 8 are set first, so the checks see LoadLevel reset
        // them.
        _field->Clock().SetTimeWarningGiven(true);
        _field->KeepArtefactPiece(7);
        _field->KeepArtefactPiece(8);
        _field->AcceptMessage(Message("LoadLevel"));
        // Both levels load an 8 x 8 board, 64 squares, with a move on it.
        EXPECT_EQ(_field->Board()._cols, 8);
        EXPECT_EQ(int(_field->Board().Squares().size()), 64);
        EXPECT_FLOAT_EQ(_field->Clock().TipTime(), c.tipTime);
        // Pieces 7 and 8 are gone: level 1 keeps none and level 2 keeps piece 0.
        EXPECT_EQ(_field->ArtefactIds(), c.artefactIds);
        EXPECT_FALSE(_field->Clock().TimeWarningGiven());
        EXPECT_FALSE(_field->Board().FindMoves(false).empty());
        Run(2);
        EXPECT_TRUE(_field->Blocked()) << "the squares drop in";
        // Reset clears the field before the next case.
        _field->Reset();
    }
    std::filesystem::current_path(previous);
}

} // namespace
