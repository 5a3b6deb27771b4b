/*
 * Tests the field's observer: it reshuffles a board without moves, and CheckCompleteLevel starts
 * an end-of-level sequence only under the conditions checked here. It also covers the level
 * clock's warning and time-out, relax mode, challenge levels with the star of a lost challenge,
 * and the observer ending with its field. A LevelEndSpy appends to g_ends whether each started
 * sequence was lost, so tests count the ends and read the verdict. SetUp seeds the random numbers,
 * gives the active player and the clock a 100 s level and, unless _levelInPlay is false, a played
 * level. It then builds a 5 x 5 board with no move; ChallengeTest adds a piece and a challenge on
 * top.
 */
#include "game/field/GameFieldObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/GameInfo.h"
#include "support/FieldSpies.h"
#include "tests/game/field/FieldFixture.h"

namespace {

// Seconds of game time per frame in this file's Run, ten frames to a second: Run(44) advances the
// clock 4.4 s.
constexpr float kStep = 0.1f;

std::vector<bool> g_ends;    // one entry per started end-of-level sequence: whether it was lost

class GameFieldObserverTest : public FieldFixture {
protected:
    void SetUp() override
    {
        // A fixed seed makes each reshuffle draw the same boards on every run.
        GameSrand(11);
        g_ends.clear();
        FieldFixture::SetUp();
        // The spy goes in before anything can end the level, so every end lands in g_ends.
        _field->SetLevelEnding(std::make_unique<LevelEndSpy>([](bool lost) { g_ends.push_back(lost); }));
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        // Relax mode is off so the level clock runs; the player and the clock both get a 100 s
        // limit with none of it used.
        player.relax = false;
        player.levelNotComp = true;
        player.timeToLevel = 100.0f;
        player.levelTime = 0.0f;
        _field->Clock().SetLevelTime(100.0f);
        _field->Clock().SetTimeUsed(0.0f);
        _field->Clock().StartTime();
        // _levelInPlay is read here, so CompletionConditions sets it between its own TearDown and
        // SetUp.
        if (_levelInPlay)
            _field->UseLevel(PlayedLevel());
        _field->AcceptMessage(Message("SetActive", 1));
        // A 5 x 5 board where no swap makes a line: equal colours are never closer than 5 cells.
        Build([](int x, int y) { return (x + 3 * y) % 5; });
    }

    void Build(const std::function<int(int, int)>& kindAt)
    {
        // Rows run from the top, so cell (x, y) goes to row 4 - y: kind(0, 0) = 0 lands in the
        // first character of the last row.
        std::vector<std::string> rows(5, std::string(5, '0'));
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                rows[size_t(4 - y)][size_t(x)] = char('0' + kindAt(x, y));
        FieldFixture::Build(rows, {}, 5, 0);
    }

    // Hides FieldFixture::Run so frames here default to kStep.
    static void Run(int frames, float step = kStep) { FieldFixture::Run(frames, step); }

    // Whether SetUp gives the field a level to play; a fresh field has none.
    bool _levelInPlay = true;
};

TEST_F(GameFieldObserverTest, ABoardWithoutMovesIsReshuffledUntilItHasOne)
{
    // The board built in SetUp has no move, so it asks for a reshuffle.
    ASSERT_EQ(_field->Board().CheckStuck(false, 0), StuckVerdict::Reshuffle);
    _field->Board().AddSquare(0, 0, KIND_ARTEFACT)->_alpha = 255.0f;    // keeps the level from being won
    // RecheckMoves only asks; the reshuffle is running after the next frame and blocks the board
    // while it runs.
    _field->RecheckMoves();
    Run(1);
    EXPECT_TRUE(_field->Reshuffling());
    EXPECT_TRUE(_field->Blocked());

    // At most 600 frames, 60 s of game time, so a reshuffle that never ends fails the test instead
    // of hanging it.
    for (int i = 0; i < 600 && _field->Reshuffling(); ++i)
        Run(1);
    EXPECT_FALSE(_field->Reshuffling());
    EXPECT_FALSE(_field->Blocked());
    EXPECT_EQ(_field->Board().CheckStuck(false, 0), StuckVerdict::MovesLeft);
    // The reshuffle does not end the level.
    EXPECT_TRUE(g_ends.empty());
}

TEST_F(GameFieldObserverTest, CompletionConditions)
{
    struct Case {
        const char* name;
        std::function<void(GameField&, PlayerInfo&)> setUp;
        int ends;       // end-of-level sequences started
        bool lost;
        bool stopped;   // the time stops, decided or waiting to finish
        // False only for the last case, which builds the field without a played level.
        bool loaded = true;
    };
    // An artefact piece left on the board keeps the level from being won.
    const auto piece = [](GameField& f) { f.Board().AddSquare(0, 0, KIND_ARTEFACT); };
    // A moves challenge of 10 moves, still met, with `made` of them made.
    const auto movesChallenge = [piece](int made) {
        return [piece, made](GameField& f, PlayerInfo&) {
            piece(f);
            f.AcceptMessage(Message("ChallengeMode", 1));
            // Mode 2 with a limit of 10 moves.
            f.TakeChallenge(ChallengeLevel(2, 10.0f));
            CountMoves(f, made);
        };
    };
    // Read together, the cases say: a win waits while a piece flies or a message is open, but the
    // time still stops; a time-out waits on a busy board, but an expired time bomb does not.
    const std::vector<Case> cases = {
        {"pieces left, time left", [&](GameField& f, PlayerInfo&) { piece(f); }, 0, false, false},
        {"no piece left", [](GameField&, PlayerInfo&) {}, 1, false, true},
        {"won with a piece in flight", [](GameField& f, PlayerInfo&) { f.FlightStarted(); }, 0, false, true},
        {"won with a message open", [](GameField& f, PlayerInfo&) { f.MessageShown(nullptr); }, 0, false, true},
        {"time passed", [&](GameField& f, PlayerInfo& p) { piece(f); p.levelTime = 101.0f; }, 1, true, true},
        {"time passed on a busy board",
         [&](GameField& f, PlayerInfo& p) { piece(f); p.levelTime = 101.0f; f.SetBlocked(true, "GameFieldObserverTest"); }, 0, false, false},
        {"time bomb expired on a busy board",
         [&](GameField& f, PlayerInfo&) {
             piece(f);
             f.SetBlocked(true, "GameFieldObserverTest");
             f.Board().GetSquare(1, 1)->_timeBombExpired = true;
         },
         1, true, true},
        {"stuck board", [&](GameField& f, PlayerInfo&) { piece(f); f.LoseStuckBoard(); }, 1, true, true},
        {"moves challenge used up", movesChallenge(10), 1, true, true},
        {"moves challenge with moves left", movesChallenge(9), 0, false, false},
        {"help demonstration", [](GameField& f, PlayerInfo&) { f.SetHelpView(true); }, 0, false, false},
        {"level not loaded", [](GameField&, PlayerInfo&) {}, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case tears the field down and builds a fresh one, so no state from the previous
        // case carries over.
        TearDown();
        _levelInPlay = c.loaded;
        SetUp();
        c.setUp(*_field, g_GameInfo.getActivePlayer());
        _field->CheckCompleteLevel();
        _field->CheckCompleteLevel();    // twice in a frame still ends the level once
        // ASSERT, so front() below runs only when the expected number of ends was counted.
        ASSERT_EQ(int(g_ends.size()), c.ends);
        if (c.ends > 0) {
            EXPECT_EQ(g_ends.front(), c.lost);
            EXPECT_TRUE(_field->LevelEnded());
        }
        EXPECT_EQ(_field->Clock().TimeStopped(), c.stopped);
        // In every case the mouse is off exactly when the time has stopped.
        EXPECT_EQ(_field->AcceptsMouse(), !c.stopped);
    }
}

TEST_F(GameFieldObserverTest, TheTimeRunsOutWithOneWarningAndEndsTheLevelLost)
{
    _field->Board().AddSquare(0, 0, KIND_ARTEFACT);
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // A 5 s level: at 0.1 s a frame it needs 50 frames of running time.
    player.timeToLevel = 5.0f;
    _field->Clock().SetLevelTime(5.0f);

    Run(1, 0.0f);    // a frame of no time changes nothing
    EXPECT_EQ(_field->Clock().TimeUsed(), 0.0f);

    _field->MessageShown(nullptr);    // an open message holds the time
    Run(10);
    EXPECT_EQ(_field->Clock().TimeUsed(), 0.0f);
    // Closing the message lets the clock run again.
    _field->MessageGone();

    Run(44);    // 0.6 s left before the next frame
    EXPECT_FALSE(_field->Clock().TimeWarningGiven());
    // Three more frames leave 0.3 s, and by then the warning has been given.
    Run(3);
    EXPECT_TRUE(_field->Clock().TimeWarningGiven());
    // The warning plays "TimeUp" once and does not end the level.
    EXPECT_EQ(Count("TimeUp"), 1);
    EXPECT_TRUE(g_ends.empty());

    // Ten more frames would reach 5.7 s, but the level ends lost once the 5 s are used.
    Run(10);
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_TRUE(g_ends.front());
    EXPECT_TRUE(_field->Clock().TimeStopped());
    EXPECT_GE(_field->Clock().TimeUsed(), 5.0f);
    EXPECT_LT(_field->Clock().TimeUsed(), 5.0f + 2 * kStep);    // it stops once past the limit
    // Twenty more frames bring no second end and no second warning.
    Run(20);
    EXPECT_EQ(g_ends.size(), 1u);
    EXPECT_EQ(Count("TimeUp"), 1);
}

TEST_F(GameFieldObserverTest, InRelaxModeTheTimeStandsStillAndNoWarningIsGiven)
{
    g_GameInfo.getActivePlayer().relax = true;
    _field->Board().AddSquare(0, 0, KIND_ARTEFACT);
    _field->Clock().StopTime();    // as the time bar leaves it in relax mode
    // 200 frames, 20 s of game time, and no time is used.
    Run(200);
    EXPECT_EQ(_field->Clock().TimeUsed(), 0.0f);
    EXPECT_FALSE(Played("TimeUp"));
    EXPECT_TRUE(g_ends.empty());
}

TEST_F(GameFieldObserverTest, TheObserverDiesWithTheField)
{
    // The observer's controller is named through the field, and it is running.
    EXPECT_FALSE(g_ControllerManager.AllFinished(_field->ControllerName("GameFieldObserver")));
    _field->RecheckMoves();
    _field->Board().AddSquare(0, 0, KIND_ARTEFACT);
    Run(2);    // a reshuffle is running too
    // Resetting the field ends its observer and the running reshuffle with it.
    _field.reset();
    Run(2);
    // Nothing is left active or waiting in the manager.
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    EXPECT_EQ(g_ControllerManager.PendingCount(), 0u);
}

} // namespace

namespace {

class ChallengeTest : public GameFieldObserverTest {
protected:
    // A challenge level with a piece still on the board.
    void Challenge(int mode, float limit)
    {
        // The piece keeps the level from being won while the challenge is tested.
        _field->Board().AddSquare(0, 0, KIND_ARTEFACT);
        _field->AcceptMessage(Message("ChallengeMode", 1));
        _field->TakeChallenge(ChallengeLevel(mode, limit, true));
        // Only a time challenge, mode 1, also sets the clock's and the player's limit to its
        // seconds.
        if (mode == 1) {
            _field->Clock().SetLevelTime(limit);
            g_GameInfo.getActivePlayer().timeToLevel = limit;
        }
    }

};

TEST_F(ChallengeTest, AMovesChallengeUsedUpIsLostOnceAlthoughAMessageHoldsTheEndBack)
{
    Challenge(2, 20.0f);
    // 19 of 20 moves made.
    CountMoves(*_field, 19);
    _field->CheckCompleteLevel();
    EXPECT_TRUE(_field->ChallengeMet()) << "one move is left";

    // The 20th move uses up the challenge, and the message shown next holds the end back.
    _field->CountMove();
    _field->MessageShown(nullptr);
    // Five checks in a row, to test that the loss is announced once.
    for (int check = 0; check < 5; ++check)
        _field->CheckCompleteLevel();
    EXPECT_TRUE(g_ends.empty()) << "the open message keeps the end back";
    EXPECT_TRUE(_field->ChallengeLost());
    EXPECT_FALSE(_field->ChallengeStarShown());
    // The star timer sits at 0, as FailChallenge leaves it before any update.
    EXPECT_EQ(_field->StarTailTimer(), 0.0f);
    EXPECT_EQ(Count("ChallengeLose"), 1) << "the loss is announced once, not at every check";

    _field->MessageGone();
    // With the message gone, one check ends the level lost, and the loss is not announced again.
    _field->CheckCompleteLevel();
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_TRUE(g_ends.front());
    EXPECT_EQ(Count("ChallengeLose"), 1);
}

TEST_F(ChallengeTest, ATimeChallengeRunsInRelaxModeAndIsLostWhenItsSecondsAreUsed)
{
    // Relax mode is on, yet the time challenge still counts its 6 s.
    g_GameInfo.getActivePlayer().relax = true;
    Challenge(1, 6.0f);
    // 58 frames are 5.8 s, so the challenge is still met.
    Run(58);
    EXPECT_TRUE(g_ends.empty());
    EXPECT_TRUE(_field->ChallengeMet());
    // Twelve more frames reach 7.0 s, past the 6 s, and the level ends lost.
    Run(12);
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_TRUE(g_ends.front());
    EXPECT_TRUE(_field->ChallengeLost());
    EXPECT_EQ(Count("ChallengeLose"), 1);
    // g_GameInfo is shared, so relax mode is switched back off for later tests.
    g_GameInfo.getActivePlayer().relax = false;
}

TEST_F(ChallengeTest, DegenerateChallenges)
{
    // Outside challenge play a failure changes nothing.
    Challenge(2, 20.0f);
    // ChallengeMode 0 leaves challenge play before the failure.
    _field->AcceptMessage(Message("ChallengeMode", 0));
    _field->FailChallenge();
    EXPECT_FALSE(_field->ChallengeLost());
    // -1 means no star flight is running, as after a finished flight in the star test.
    EXPECT_EQ(_field->StarTailTimer(), -1.0f);
    EXPECT_EQ(Count("ChallengeLose"), 0);

    // A challenge element without a condition loses at the first check.
    TearDown();
    // A fresh field for the second case.
    SetUp();
    Challenge(0, 0.0f);
    _field->CheckCompleteLevel();
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_TRUE(g_ends.front());
}

TEST_F(ChallengeTest, TheStarOfALostChallengeFliesOffThePanelWithItsTailFor1Point5Seconds)
{
    Challenge(2, 20.0f);
    _field->FailChallenge();
    ASSERT_EQ(_field->StarTailTimer(), 0.0f);
    EXPECT_EQ(_field->ScoreStarPoint(), GamePoint(280, 558)) << "the star starts from its place on the panel";
    // Each Update advances the star timer by its seconds.
    _field->Update(0.75f);
    EXPECT_NE(_field->LiveStarTail(), nullptr) << "the tail follows the star";
    EXPECT_FLOAT_EQ(_field->StarTailTimer(), 0.75f);
    // Half way the star has swung 20 * sin(45 degrees) to the left and fallen 600 * (1 - cos 45 degrees), in whole pixels.
    EXPECT_EQ(_field->ScoreStarPoint(), GamePoint(266, 382));
    _field->Update(0.75f);
    EXPECT_FLOAT_EQ(_field->StarTailTimer(), 1.5f);
    // Past 1.5 s the flight ends: the timer goes to -1 and the tail is dropped.
    _field->Update(0.1f);
    EXPECT_EQ(_field->StarTailTimer(), -1.0f);
    EXPECT_EQ(_field->LiveStarTail(), nullptr);
    _field->FailChallenge();
    EXPECT_EQ(_field->StarTailTimer(), -1.0f) << "a loss already announced does not fly the star again";
}

} // namespace
