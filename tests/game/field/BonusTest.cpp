// The bonuses, the sun and the flights of collected squares, each on a small board.
#include "game/field/Bonuses.h"

#include <gtest/gtest.h>

#include "tests/game/field/FieldFixture.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Random.h"
#include "game/field/BonusMover.h"
#include "game/field/GameField.h"
#include "game/field/GameFieldObserver.h"
#include "game/board/SquareKinds.h"
#include "game/field/SunEffects.h"
#include "gui/ControllerManager.h"
#include "gui/InputWidgets.h"
#include "profile/GameInfo.h"
#include "support/FieldSpies.h"

namespace {

FieldRecord* g_record = nullptr;

// The bonuses fly to their buttons for real.
class FlyingEffects : public RecordingFieldEffects {
public:
    using RecordingFieldEffects::RecordingFieldEffects;
    void BonusToButton(GameField& field, int kind, int fromX, int fromY, int button) override
    {
        const BonusPanel::BonusButton& target = field.Bonuses().Button(button);
        g_ControllerManager.addController(
            new BonusMover(float(fromX), float(fromY), target.x, target.y, kind, field));
    }
};

class BonusTest : public FieldFixture {
protected:
    BonusTest() : FieldFixture("Bonus") {}

    void SetUp() override
    {
        GameSrand(7);
        g_record = &_record;
        FieldFixture::SetUp();
        _field->SetTutor(std::make_unique<TutorSpy>(
            *_field, [](int trigger) { g_record->calls.push_back("tutorial " + std::to_string(trigger)); }));
        _field->SetLevelEnding(std::make_unique<LevelEndSpy>([](bool) { g_record->calls.push_back("end"); }));
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.levelNotComp = true;
        player.timeToLevel = 100.0f;
        _field->UseLevel(PlayedLevel());
        _field->Clock().SetLevelTime(100.0f);
        _field->PlaceLevel(1, 1);
    }

    void TearDown() override
    {
        FieldFixture::TearDown();
        g_record = nullptr;
    }

    // Rows from the top. Digits: plain chips; "L" locked chip of colour 1, "I" ice chip of colour 1,
    // "b" bonus square (flash), "A" artefact piece 0, "D" debris, "S" sand storm, "." empty, " " no cell.
    void Build(const std::vector<std::string>& rows)
    {
        FieldFixture::Build(rows, {{'L', KIND_LOCKED + 1}, {'I', KIND_ICE + 1}, {'b', KIND_BONUS_L},
                                   {'A', KIND_ARTEFACT}, {'D', KIND_DEBRIS}, {'S', KIND_SANDSTORM}});
    }

    bool Running(const std::string& base) const
    {
        return !g_ControllerManager.AllFinished(_field->ControllerName(base));
    }

    // Runs until the controllers of that base name have ended (at most `seconds`).
    void RunWhile(const std::string& base, float seconds)
    {
        g_ControllerManager.AcceptIfDirty();
        for (float t = 0.0f; t < seconds && Running(base); t += kFrame)
            Run(1);
        Run(1);  // the finished ones are swept, their destructors run
    }
};

TEST_F(BonusTest, SunChargesByGroupSizeUntilFull)
{
    std::array<float, 16> inc{};
    inc[4] = 0.1f;
    inc[5] = 0.2f;
    for (int n = 6; n < 16; ++n)
        inc[size_t(n)] = 0.3f;
    FieldSun& sun = _field->Sun();
    sun.SetSunInc(inc);
    struct Case {
        int group;
        float charge;
    };
    // Groups of crossing lines can exceed the table; they charge like the largest entry.
    const Case cases[] = {{3, 0.0f}, {4, 0.1f}, {5, 0.2f}, {7, 0.3f}, {15, 0.3f}, {16, 0.3f}, {40, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        sun.SetSunEnergy(0.0f);
        sun.ApplySunEnergy(c.group);
        EXPECT_FLOAT_EQ(sun.SunEnergy(), c.charge);
        EXPECT_FLOAT_EQ(g_GameInfo.getActivePlayer().sunEnergy, c.charge);
        EXPECT_FALSE(sun.SunReady());
    }
    sun.SetSunEnergy(0.8f);
    _field->Clock().SetNow(5.0f);
    sun.ApplySunEnergy(6);
    EXPECT_TRUE(sun.SunReady());
    EXPECT_EQ(sun.SunEnergy(), 1.0f) << "a full sun holds exactly 1";
    EXPECT_FLOAT_EQ(sun.SunReadyTime(), 15.0f);
    EXPECT_EQ(Count("SunComplete"), 1);
    sun.ApplySunEnergy(6);
    EXPECT_EQ(sun.SunEnergy(), 1.0f);
    EXPECT_EQ(Count("SunComplete"), 1) << "a full sun takes nothing more";
}

TEST_F(BonusTest, FlashStrikesEveryChipOfTheClickedColour)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int struck;
    };
    const Case cases[] = {
        {"plain, locked and ice chips of the colour", {"1LA", "3I4", "213"}, 4},
        {"a colour found only under the click", {"12A", "234", "342"}, 1},
    };
    // The artefact piece keeps the level from being won while the board refills.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _record = FieldRecord();
        Build(c.rows);
        g_ControllerManager.addController(new WonderBonus(0, 2, *_field));
        EXPECT_TRUE(_field->Blocked());
        RunWhile("WonderBonus", 10.0f);
        EXPECT_EQ(_record.cracked, c.struck);
        EXPECT_EQ(Count("FlashStart"), 1);
        EXPECT_EQ(Count("Boom"), c.struck);
        Run(600);
        EXPECT_NE(_field->Board().GetSquare(0, 2), nullptr) << "the board refills";
    }
}

// The flash shuffles its targets with twenty swaps of two drawn entries, whenever it has a target at all.
TEST_F(BonusTest, FlashShufflesItsTargetsWithTwentyDrawnSwaps)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // the click is at (0, 2), a 1
        int draws;
    };
    const Case cases[] = {
        {"no other chip of the colour", {"12A", "342", "423"}, 0},
        {"one other", {"123", "342", "41A"}, 40},
        {"three others", {"1A1", "312", "142"}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.rows);
        GameSrand(5);
        for (int i = 0; i < c.draws; ++i)
            GameRand();
        const int expected = GameRand();
        GameSrand(5);
        WonderBonus flash(0, 2, *_field);
        EXPECT_EQ(GameRand(), expected);
    }
}

TEST_F(BonusTest, BombDestroysTheDiamondAroundTheCellOnTheBoard)
{
    struct Case {
        const char* name;
        int x, y;
        int destroyed;
    };
    // Rows from the top; the hole at (4, 4) and the empty cell at (3, 4) hold nothing to destroy.
    const std::vector<std::string> rows = {"123. ", "23412", "34123", "41234", "12341"};
    const Case cases[] = {{"the middle", 2, 2, 13}, {"a corner", 0, 0, 6}, {"beside the hole", 4, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _record = FieldRecord();
        Build(rows);
        _field->DoBombBonus(c.x, c.y);
        EXPECT_EQ(_record.cracked, c.destroyed);
        EXPECT_EQ(Count("Bomb"), 1);
        EXPECT_TRUE(_field->BonusUsed());
        EXPECT_FALSE(_field->PlayerMove());
        Run(600);
    }
}

TEST_F(BonusTest, TimeBonusGivesBackAShareOfTheLimitOnce)
{
    struct Case {
        float used;
        float after;
    };
    // 30 % of a 100-second limit; the used time never goes below 0.
    const Case cases[] = {{50.0f, 20.0f}, {10.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        _record = FieldRecord();
        Build({"12", "21"});
        _field->Clock().StopTime();
        _field->Clock().SetTimeUsed(c.used);
        const int counts[4] = {0, 2, 0, 0};
        _field->Bonuses().BeginLevel(counts);
        const int usedBefore = g_GameInfo.getLevelProgress(0, 0).used[1];
        _field->UseTimeBonus();
        _field->UseTimeBonus();
        EXPECT_EQ(Count("AddTime"), 1) << "a second request while one runs does nothing";
        EXPECT_EQ(_record.calls, std::vector<std::string>{"fade out TimeOut over 2.000000"}) << "the warning's music";
        Run(60);
        EXPECT_EQ(_field->Clock().TimeUsed(), c.used) << "it waits before it rewinds";
        RunWhile("TimeBonus", 10.0f);
        EXPECT_FLOAT_EQ(_field->Clock().TimeUsed(), c.after);
        EXPECT_FALSE(_field->TimeBonusRunning());
        EXPECT_EQ(_field->Bonuses().BonusCount(1), 1);
        EXPECT_EQ(g_GameInfo.getActivePlayer().bonusCounts[1], 1);
        EXPECT_EQ(g_GameInfo.getLevelProgress(0, 0).used[1], usedBefore + 1);
    }
}

TEST_F(BonusTest, SunTargetsFreeBonusesTakeDebrisAndStopOnSmallBoards)
{
    // Column 0 holds a bonus over a chip: the chip is struck so that the bonus can fall. The debris is
    // struck, and with fewer than ten cells left every eligible one is taken (no sand storm).
    Build({"b1D", "2S3"});
    const std::vector<GamePoint> targets = _field->Sun().SunTargets();
    const std::vector<GamePoint> expected = {GamePoint(0, 0), GamePoint(1, 1), GamePoint(2, 0), GamePoint(2, 1)};
    EXPECT_EQ(targets, expected);

    Build({"12341234", "23412341", "34123412"});
    const std::vector<GamePoint> drawn = _field->Sun().SunTargets();
    EXPECT_EQ(drawn.size(), 10u);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(), [](const GamePoint& a, const GamePoint& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }));
}

TEST_F(BonusTest, KillerSunDrainsTheSunAndRefills)
{
    Build({"123", "231", "312"});
    _field->Sun().BeginLevel(1.0f);
    ASSERT_TRUE(_field->Sun().SunReady());
    auto* sun = new KillerSun({GamePoint(0, 0), GamePoint(1, 1), GamePoint(2, 2)}, *_field);
    EXPECT_FALSE(_field->Sun().SunReady());
    EXPECT_TRUE(_field->Sun().SunFiring());
    g_ControllerManager.addController(sun);
    RunWhile("KillerSun", 10.0f);
    EXPECT_EQ(_record.cracked, 3);
    EXPECT_EQ(_field->Sun().SunEnergy(), 0.0f) << "three shares of 0.4 never drain below 0";
    EXPECT_EQ(Count("SunRay"), 3);
    EXPECT_EQ(Count("SunChipDestroy"), 3);
    EXPECT_FALSE(_field->Sun().SunFiring());
    EXPECT_TRUE(_field->Blocked()) << "the falling holds the board";
    Run(600);

    _record = FieldRecord();
    Build({"12.", "231"});
    g_ControllerManager.addController(new KillerSun({}, *_field));
    Run(2);
    EXPECT_FALSE(Running("KillerSun"));
    EXPECT_EQ(_record.cracked, 0);
    Run(600);
    EXPECT_NE(_field->Board().GetSquare(2, 1), nullptr) << "an empty strike still refills the board";
}

// A drag presses the ready sun only while the button that the input broadcast pressed on the field is
// held; the release then fires it.
TEST_F(BonusTest, DragOntoTheSunPressesItOnlyWhileTheFieldsButtonIsHeld)
{
    enum Step { Press, Release, OwnPress, LayerCovered, ToSun, Away };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool pressed;  // when the button comes up
    };
    const Case cases[] = {
        {"pressed beside it and dragged onto it", {Press, ToSun}, true},
        {"pressed on it", {ToSun, Press}, true},
        {"pressed on it and dragged off", {ToSun, Press, Away}, false},
        {"moved onto it with no button held", {ToSun}, false},
        {"released before it was reached", {Press, Release, ToSun}, false},
        // The screen ends the press of every widget whose layer another one covers.
        {"the field's layer covered while held", {Press, LayerCovered, ToSun}, false},
        {"the field's own press, as the help demonstration makes", {OwnPress, ToSun}, false},
    };
    Build({"123", "231", "312"});
    _field->Sun().BeginLevel(1.0f);
    ASSERT_TRUE(_field->Sun().SunReady());
    g_InputWidgets.Add(_field.get());
    const GamePoint sunPoint(_field->Sun().SunX(), _field->Sun().SunY());
    const GamePoint awayPoint(400, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamePoint at = awayPoint;
        InputBroadcastMouseMove(at);
        for (Step step : c.steps) {
            switch (step) {
            case Press: InputBroadcastMouseDown(at, MouseButton::Left); break;
            case Release: InputBroadcastMouseUp(at); break;
            case OwnPress: _field->MouseDown(at); break;
            case LayerCovered: _field->CancelPress(); break;
            case ToSun: InputBroadcastMouseMove(at = sunPoint); break;
            case Away: InputBroadcastMouseMove(at = awayPoint); break;
            }
        }
        EXPECT_EQ(_field->Sun().SunPressed(), c.pressed);
        // Let go without firing, so that every case starts from the same ready sun.
        _field->Sun().CancelPress();
        InputBroadcastMouseUp(at);
        EXPECT_TRUE(_field->Sun().SunReady());
    }
    g_InputWidgets.Remove(_field->GetName());
}

TEST_F(BonusTest, ChipEnergyArrivesOnceForTheWholeGroup)
{
    Build({"1111", "2323"});
    std::array<float, 16> inc{};
    inc[4] = 0.25f;
    _field->Sun().SetSunInc(inc);
    auto* energy = new ChipSunEnergy({GamePoint(0, 1), GamePoint(1, 1), GamePoint(2, 1), GamePoint(3, 1)}, *_field);
    EXPECT_EQ(energy->Flying(), 4);
    g_ControllerManager.addController(energy);
    RunWhile("ChipSunEnergy", 10.0f);
    EXPECT_FLOAT_EQ(_field->Sun().SunEnergy(), 0.25f);
    EXPECT_NE(std::find(_record.calls.begin(), _record.calls.end(), "tutorial 8"), _record.calls.end());

    // No chip to fly: nothing is credited and the effect does not linger.
    g_ControllerManager.addController(new ChipSunEnergy({GamePoint(9, 9)}, *_field));
    Run(2);
    EXPECT_FALSE(Running("ChipSunEnergy"));
    EXPECT_FLOAT_EQ(_field->Sun().SunEnergy(), 0.25f);
}

TEST_F(BonusTest, BonusMoversCreditTheirButtonInOrder)
{
    Build({"12", "21"});
    _field->Bonuses().SetBonusCount(2, 1);
    g_ControllerManager.addController(new BonusMover(100, 100, 20, 300, KIND_BONUS_R, *_field));
    g_ControllerManager.addController(new BonusMover(140, 100, 20, 300, KIND_BONUS_R, *_field));
    EXPECT_EQ(_field->FlightsRunning(), 2);
    EXPECT_EQ(Count("FallenVisBonus"), 2);
    EXPECT_EQ(g_GameInfo.getLevelProgress(0, 0).taken[2], 2);
    RunWhile("BonusMover", 5.0f);
    EXPECT_EQ(_field->Bonuses().BonusCount(2), 3);
    EXPECT_EQ(g_GameInfo.getActivePlayer().bonusCounts[2], 3);
    EXPECT_EQ(_field->FlightsRunning(), 0);
    EXPECT_TRUE(_field->RecheckPending());
    EXPECT_EQ(std::count(_record.calls.begin(), _record.calls.end(), "tutorial 5"), 2);
}

TEST_F(BonusTest, ArtefactPiecesSettleInOrderAndFlashAfterTheLast)
{
    Build({"12", "21"});
    _field->KeepArtefactPiece(7);
    _field->KeepArtefactPiece(3);
    _field->KeepArtefactPiece(7);
    ASSERT_EQ(_field->ArtefactIds(), (std::vector<int>{3, 7})) << "once each, in order";
    _field->FlightStarted();  // a bonus still on its way
    g_ControllerManager.addController(new ArtefactMover(KIND_ARTEFACT + 5, 100, 100, 30, 350, *_field));
    EXPECT_EQ(Count("FallenArtefact"), 1);
    RunWhile("ArtefactMover", 10.0f);
    EXPECT_EQ(_field->ArtefactIds(), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(_field->FlightsRunning(), 1);
    EXPECT_FALSE(Running("ArtefactFlash"))
        << "no flash while something still flies";
}

// Collection comes first: when a wrong move leaves a board without moves and a bonus at the bottom, the
// bonus is taken and credited once before the board is tested for moves; the reshuffle starts only once the
// refill has settled and the bonus has landed, holds the board for the whole wave and, when it is dropped,
// frees the board and tests it for moves itself.
TEST_F(BonusTest, ABonusAtTheBottomIsCollectedOnceBeforeTheBoardIsTestedForMoves)
{
    // Only the first column moves, and its three colours stay apart whatever the refill brings: the board
    // is stuck after the collection. The artefact piece on the stones keeps the level from being won.
    LayOutBoard(_field->Board(), {"1A", "3s", "2s", "bs"},
                {{'b', KIND_BONUS_L}, {'A', KIND_ARTEFACT}, {'s', KIND_STONE}});
    _field->SetEffects(std::make_unique<FlyingEffects>(_record));
    _field->AcceptMessage(Message("SetActive", 1));  // the observer plays
    ASSERT_TRUE(_field->Board().FindMoves(false).empty());
    ASSERT_TRUE(_field->TrySwap(0, 1, 0, 2));
    int started = 0, ended = 0;
    bool heldWhileTurning = true, wasReshuffling = false;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        Run(1);
        const bool reshuffling = _field->Reshuffling();
        if (reshuffling && !wasReshuffling) {
            ++started;
            EXPECT_EQ(_field->FallsRunning(), 0) << "no reshuffle while the refill falls";
            EXPECT_EQ(_field->FlightsRunning(), 0) << "nor while the bonus flies";
            EXPECT_EQ(_field->Bonuses().BonusCount(0), 1) << "the bonus landed first";
        }
        if (reshuffling)
            heldWhileTurning = heldWhileTurning && _field->Blocked();
        if (!reshuffling && wasReshuffling) {
            ++ended;
            EXPECT_FALSE(_field->Blocked());
            EXPECT_FALSE(_field->RecheckPending()) << "the reshuffle's own end tests the new board";
        }
        wasReshuffling = reshuffling;
    }
    EXPECT_EQ(Count("ChipWrongMove"), 1);
    EXPECT_EQ(Count("FallenVisBonus"), 1) << "collected once";
    EXPECT_EQ(Count("NoMoves"), 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(heldWhileTurning);
    EXPECT_EQ(_field->Bonuses().BonusCount(0), 1) << "credited once";
    EXPECT_EQ(g_GameInfo.getActivePlayer().bonusCounts[0], 1);
    for (const auto& square : _field->Board().Squares())
        EXPECT_FALSE(IsBonusKind(square->_kind)) << "at " << square->_x << ", " << square->_y;
    EXPECT_FALSE(_field->Blocked());
    EXPECT_FALSE(_field->Board().FindMoves(false).empty());
}

// The swap bonus's two chips take a second to change places; the board stays blocked until they land.
TEST_F(BonusTest, SwapBonusChipsFlyForOneSecond)
{
    Build({"123", "231"});
    GameBoard& board = _field->Board();
    ASSERT_TRUE(_field->SwapBonus(board.GetSquare(0, 1), board.GetSquare(1, 0)));
    EXPECT_EQ(Count("FlyChipSwap"), 1);
    g_ControllerManager.AcceptIfDirty();
    struct Step {
        float until;  // seconds since the exchange began
        int flying;
        bool blocked;
    };
    const Step steps[] = {{0.9f, 2, true}, {1.1f, 0, false}};
    float t = 0.0f;
    for (const Step& step : steps) {
        for (; t < step.until; t += kFrame)
            Run(1);
        EXPECT_EQ(_field->SwapBonusMovers(), step.flying) << step.until << " s";
        EXPECT_EQ(_field->Blocked(), step.blocked) << step.until << " s";
    }
    ASSERT_NE(board.GetSquare(0, 1), nullptr);
    EXPECT_EQ(board.GetSquare(0, 1)->_kind, 3);
}

TEST_F(BonusTest, OnlyTheSecondSwapMoverChecksTheBoard)
{
    // The 1 at (0, 1) and the 3 at (1, 0) change places; no line forms.
    Build({"123", "231"});
    GameBoard& board = _field->Board();
    Square* a = board.GetSquare(0, 1);
    Square* b = board.GetSquare(1, 0);
    g_ControllerManager.addController(new SwapBonusSquareMover(a, 1, 0, *_field, 4.0f));
    g_ControllerManager.addController(new SwapBonusSquareMover(b, 0, 1, *_field, 1.0f));
    EXPECT_EQ(_field->SwapBonusMovers(), 2) << "each flight counts itself";
    EXPECT_TRUE(_field->Blocked());
    EXPECT_EQ(board.GetSquare(0, 1), nullptr) << "a flying square is off the board";
    Run(20);
    EXPECT_EQ(_field->SwapBonusMovers(), 1);
    EXPECT_TRUE(_field->Blocked()) << "the first mover to end leaves the board blocked";
    ASSERT_NE(board.GetSquare(1, 0), nullptr);
    EXPECT_EQ(board.GetSquare(1, 0)->_kind, 1);
    Run(60);
    EXPECT_EQ(_field->SwapBonusMovers(), 0);
    EXPECT_FALSE(_field->Blocked()) << "the second one frees the board";
    ASSERT_NE(board.GetSquare(0, 1), nullptr);
    EXPECT_EQ(board.GetSquare(0, 1)->_kind, 3);
}

} // namespace
