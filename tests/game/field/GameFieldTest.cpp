#include "game/field/GameField.h"

#include <gtest/gtest.h>

#include "tests/game/field/FieldFixture.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../../render/RenderFixture.h"
#include "foundation/Random.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "profile/GameInfo.h"

namespace {

constexpr int kOrigin = 100;

// Swapping (2, 0) and (2, 1) makes a line of three 0s in the bottom row.
const std::vector<std::string> kLineBoard = {"21342", "34213", "12031", "00122"};
// No swap of the two bottom-left chips makes a line.
const std::vector<std::string> kQuietBoard = {"21342", "34213", "12431", "01200"};
// A field at rest still runs its observer.
constexpr std::size_t kObserverOnly = 1;

class GameFieldTest : public FieldFixture {
protected:
    void SetUp() override
    {
        GameSrand(7);
        FieldFixture::SetUp();
    }

    // Rows from the top: a digit is a plain chip of that colour, "L" a locked chip of colour 0, "X" a
    // stone, "B" a box, "A" an artefact piece, "." an empty cell, " " no cell.
    void Build(const std::vector<std::string>& rows, int colours = 5)
    {
        FieldFixture::Build(rows, {{'L', KIND_LOCKED}, {'X', KIND_STONE}, {'B', KIND_BOX_A}, {'A', KIND_ARTEFACT}},
                            colours, kOrigin);
    }

    GamePoint CellPoint(int x, int y) const
    {
        const GameBoard& board = _field->Board();
        return GamePoint(board._originX + x * 40 + 20, board._originY + y * 40 + 20);
    }

    void Click(int x, int y)
    {
        _field->MouseDown(CellPoint(x, y));
        _field->MouseUp(CellPoint(x, y));
    }

    static void RunFrames(int frames) { Run(frames); }

    // Fixed steps until the board is at rest; false when it never gets there.
    bool Settle(int maxFrames = 60 * 60)
    {
        for (int i = 0; i < maxFrames; ++i) {
            g_ControllerManager.AcceptIfDirty();
            g_ControllerManager.Update(kFrame);
            _field->Update(kFrame);
            if (!_field->Blocked() && g_ControllerManager.ActiveCount() == kObserverOnly &&
                g_ControllerManager.PendingCount() == 0)
                return true;
        }
        return false;
    }

    // The line board's winning swap, run until its refill has begun to fall; false when it never does.
    bool SwapIntoALineAndStartTheFalls(const std::vector<std::string>& rows = kLineBoard)
    {
        Build(rows);
        Click(2, 0);
        Click(2, 1);
        for (int i = 0; i < 600 && !Played("ChipFall"); ++i)
            RunFrames(1);
        RunFrames(2);
        return Played("ChipFall");
    }

    // Every existing cell holds exactly one square and no line is left.
    void ExpectFullAndStable()
    {
        GameBoard& board = _field->Board();
        for (int x = 0; x < board._cols; ++x) {
            for (int y = 0; y < board._rows; ++y) {
                if (board.CellCode(x, y) != 0) {
                    EXPECT_NE(board.GetSquare(x, y), nullptr) << "hole at " << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(int(board.Squares().size()), board._cols * board._rows);
        EXPECT_FALSE(_field->CheckMatch3(true, false, false)) << "a line was left on the board";
    }

};

TEST_F(GameFieldTest, SwapThatMakesALineDestroysScoresAndRefills)
{
    Build(kLineBoard);
    Square* above0 = _field->Board().GetSquare(0, 1);
    Square* above1 = _field->Board().GetSquare(1, 1);
    Click(2, 0);
    EXPECT_TRUE(_field->HasSelection());
    EXPECT_EQ(_record.samples, std::vector<std::string>{"ChipSelect"});
    Click(2, 1);
    EXPECT_TRUE(_field->Blocked());
    EXPECT_FALSE(_field->HasSelection());

    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Played("Match1"));
    EXPECT_TRUE(Played("ChipFall"));
    EXPECT_GE(_record.flown, 3);
    EXPECT_GE(_field->LevelScore(), 15);
    EXPECT_EQ(g_GameInfo.getScore(), _field->LevelScore());
    EXPECT_EQ(_field->MovesMade(), 1);
    ASSERT_FALSE(_record.texts.empty());
    EXPECT_EQ(_record.texts.front(), "+15");
    // The squares above the line dropped into its cells.
    EXPECT_EQ(_field->Board().GetSquare(0, 0), above0);
    EXPECT_EQ(_field->Board().GetSquare(1, 0), above1);
    EXPECT_FLOAT_EQ(above0->_posY, 0.0f);
    ExpectFullAndStable();
    EXPECT_FALSE(_field->Blocked());
}

// A player's move counts only the artefact pieces it brings down itself: pieces counted before it (two that
// dropped in with the board onto its bottom row, before the level was under way) make no "PiecesOfArtefact"
// summary of the move.
TEST_F(GameFieldTest, AMoveSumsUpOnlyThePiecesItBringsDown)
{
    Build({"21342", "34213", "12031", "001AA"});
    _field->DropSquaresIn(0.0f);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(_field->PiecesThisMove(), 2);
    const int textY = _field->PiecesTextY();
    Click(2, 0);
    Click(2, 1);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Played("Match1"));
    EXPECT_EQ(_field->PiecesTextY(), textY) << "the move brought no piece down: no summary";
    EXPECT_EQ(_field->PiecesThisMove(), 0);
}

TEST_F(GameFieldTest, LuckyRefillsCascadeUntilTheBoardIsStable)
{
    Build(kLineBoard);
    // A check without a line, once the moves since the last chain reach the table's counts (none here), earns
    // the next refills their planned lines.
    ASSERT_FALSE(_field->CheckMatch3(false, false, true));
    Click(2, 0);
    Click(2, 1);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Played("Match1"));
    EXPECT_TRUE(Played("Match2")) << "a planned line makes the refill cascade";
    EXPECT_NE(std::find(_record.texts.begin(), _record.texts.end(), "x2"), _record.texts.end());
    EXPECT_GT(_field->LevelScore(), 15);
    EXPECT_EQ(_field->Cascade(), 0);
    ExpectFullAndStable();
}

TEST_F(GameFieldTest, SwapWithoutALineTravelsBack)
{
    Build(kQuietBoard);
    Square* a = _field->Board().GetSquare(0, 0);
    Square* b = _field->Board().GetSquare(1, 0);
    Click(0, 0);
    Click(1, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(_field->Board().GetSquare(0, 0), a);
    EXPECT_EQ(_field->Board().GetSquare(1, 0), b);
    EXPECT_FLOAT_EQ(a->_posX, 0.0f);
    EXPECT_FLOAT_EQ(b->_posX, 40.0f);
    EXPECT_TRUE(Played("ChipWrongMove"));
    EXPECT_FALSE(Played("Match1"));
    EXPECT_EQ(_field->MovesMade(), 0);
    EXPECT_EQ(_field->LevelScore(), 0);
    EXPECT_FALSE(_field->Blocked());
}

TEST_F(GameFieldTest, ClicksSelectDeselectAndReselect)
{
    Build(kQuietBoard);
    GameBoard& board = _field->Board();
    Click(0, 0);
    ASSERT_TRUE(_field->HasSelection());
    EXPECT_TRUE(board.GetSquare(0, 0)->_selected);

    // A square two cells away, then a diagonal one: each takes the selection in the same press.
    Click(2, 0);
    EXPECT_FALSE(board.GetSquare(0, 0)->_selected);
    EXPECT_TRUE(board.GetSquare(2, 0)->_selected);
    EXPECT_TRUE(_field->HasSelection());
    Click(3, 1);
    EXPECT_FALSE(board.GetSquare(2, 0)->_selected);
    EXPECT_TRUE(board.GetSquare(3, 1)->_selected);

    // A right click deselects; its release lets the next click select again.
    _field->MouseDown(CellPoint(0, 0), MouseButton::Right);
    EXPECT_FALSE(_field->HasSelection());
    EXPECT_FALSE(board.GetSquare(3, 1)->_selected);
    _field->MouseUp(CellPoint(0, 0));
    Click(3, 1);
    ASSERT_TRUE(_field->HasSelection());

    // The selected square again: deselected, not reselected.
    Click(3, 1);
    EXPECT_FALSE(board.GetSquare(3, 1)->_selected);
    EXPECT_FALSE(_field->HasSelection());
    EXPECT_FALSE(_field->Blocked());
    EXPECT_EQ(g_ControllerManager.PendingCount(), 0u);
}

TEST_F(GameFieldTest, MoveHintFramesTheCellsAndLightsTheSquaresUntilTheSwap)
{
    Build(kLineBoard);
    GameBoard& board = _field->Board();
    board._originX = 100;
    board._originY = 50;
    _field->ShowMoveHint(2, 3, 3, 3, 10.0f);
    ASSERT_EQ(_record.frames.size(), 1u);
    EXPECT_EQ(_record.frames[0], (std::array<int, 4>{176, 166, 88, 48}));
    RunFrames(1);
    EXPECT_TRUE(board.GetSquare(2, 3)->_lit);
    EXPECT_TRUE(board.GetSquare(3, 3)->_lit);

    // The hinted move ends the light; the swap goes on.
    Click(2, 0);
    Click(2, 1);
    RunFrames(2);
    EXPECT_FALSE(board.GetSquare(2, 3)->_lit);
    EXPECT_FALSE(board.GetSquare(3, 3)->_lit);
    ASSERT_TRUE(Settle());
}

TEST_F(GameFieldTest, BadClicksChangeNothing)
{
    Build({"X1342",
           "34213",
           "1B431",
           "L1200"});
    GameBoard& board = _field->Board();
    EXPECT_FALSE(_field->MouseDown(GamePoint(701, 561))) << "the corner under the menu buttons";
    EXPECT_TRUE(_field->MouseDown(GamePoint(10, 10))) << "off the board";
    _field->MouseUp(GamePoint(10, 10));
    EXPECT_FALSE(_field->HasSelection());

    // Locked chips, stones and boxes play their sound and stay unselected.
    const struct {
        int x, y;
        const char* sound;
    } fixed[] = {{0, 0, "ChipLockSelect"}, {0, 3, "ChipStoneSelect"}, {1, 1, "ChipBoxSelect"}};
    for (const auto& cell : fixed) {
        _record.samples.clear();
        Click(cell.x, cell.y);
        EXPECT_EQ(_record.samples, std::vector<std::string>{cell.sound});
        EXPECT_FALSE(_field->HasSelection()) << cell.sound;
        EXPECT_FALSE(board.GetSquare(cell.x, cell.y)->_selected);
    }

    // A swap onto a locked chip is refused and starts nothing.
    Click(1, 0);
    ASSERT_TRUE(_field->HasSelection());
    Click(0, 0);
    EXPECT_FALSE(_field->Blocked());
    EXPECT_EQ(g_ControllerManager.PendingCount(), 0u);

    // While the board moves no press selects anything.
    _field->SetBlocked(true, "GameFieldTest");
    Click(2, 2);
    EXPECT_FALSE(_field->HasSelection());
    _field->SetBlocked(false, "GameFieldTest");
    _field->SetAcceptMouse(false, "GameFieldTest");
    EXPECT_FALSE(_field->MouseDown(CellPoint(2, 2)));
}

TEST_F(GameFieldTest, DragOntoANeighbourSwapsOffTheBoardCancels)
{
    Build(kLineBoard);
    _field->MouseDown(CellPoint(2, 0));
    _field->MouseMove(GamePoint(5, 5));
    EXPECT_FALSE(_field->PressPending()) << "a drag off the board, even left of it, cancels the press";
    EXPECT_FALSE(_field->Board().GetSquare(2, 0)->_selected);
    EXPECT_FALSE(_field->Blocked());

    _field->MouseDown(CellPoint(2, 0));
    _field->MouseMove(CellPoint(2, 1));
    EXPECT_TRUE(_field->Blocked());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Played("Match1"));
}

TEST_F(GameFieldTest, DestroyingTheFieldWhileSquaresMoveIsSafe)
{
    Build(kLineBoard);
    Click(2, 0);
    Click(2, 1);
    RunFrames(3);
    EXPECT_GT(g_ControllerManager.ActiveCount(), kObserverOnly);
    _field.reset();
    RunFrames(3);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    EXPECT_EQ(g_ControllerManager.PendingCount(), 0u);

    // And in the middle of the falls.
    _field = MakeField(_name);
    ASSERT_TRUE(SwapIntoALineAndStartTheFalls());
    _field.reset();
    RunFrames(3);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

// A restart in the middle of the falls leaves an empty board: the last killed fall must not start a match
// check or another refill on the squares that are about to go.
TEST_F(GameFieldTest, RestartWhileSquaresFallLeavesAnEmptyBoard)
{
    // A piece above the line lands on the bottom row and is collected there: the falls then end in a refill
    // of its cell (while the level is under way).
    g_GameInfo.getActivePlayer().levelNotComp = true;
    for (const bool needFalling : {false, true}) {
        SCOPED_TRACE(needFalling ? "a refill pending" : "a match check pending");
        ASSERT_TRUE(SwapIntoALineAndStartTheFalls(needFalling ? std::vector<std::string>{"21342", "34213", "A2031", "00122"}
                                                              : kLineBoard));
        for (int i = 0; i < 600 && needFalling && !_field->NeedFalling() && _field->FallsRunning() > 0; ++i)
            RunFrames(1);
        ASSERT_GT(_field->FallsRunning(), 0);
        ASSERT_EQ(_field->NeedFalling(), needFalling);
        _field->Restart();
        EXPECT_TRUE(Settle());
        EXPECT_TRUE(_field->Board().Squares().empty());
        EXPECT_EQ(_field->FallsRunning(), 0);
        _record.samples.clear();
    }
}

// The score of one check on a board at rest, with the line already in place.
TEST_F(GameFieldTest, ScoringTable)
{
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int score;
        int flown;  // chips that fly off (groups of four or more go to the sun instead)
    } cases[] = {
        {"three", {"1234", "2341", "0004"}, 15, 3},
        {"four", {"1234", "2341", "0000"}, 40, 0},
        {"five in a line", {"12341", "23412", "00000"}, 75, 0},
        {"L of five", {"0123", "0234", "0003"}, 75, 0},
        {"T of five", {"0004", "1014", "2032"}, 75, 0},
        {"plus of five", {"1012", "0003", "1014"}, 75, 0},
        {"two separate threes", {"1114", "2341", "0004"}, 30, 6},
        {"six in a line", {"123412", "234123", "000000"}, 120, 0},
        {"stone breaks the line", {"1234", "2341", "00X0"}, 0, 0},
        {"locked chips match like plain ones", {"1234", "2341", "LL04"}, 15, 1},
    };
    for (const auto& c : cases) {
        // Each board on a fresh field: no score and no cascade yet.
        TearDown();
        SetUp();
        _record = FieldRecord();
        Build(c.rows);
        const bool found = _field->CheckMatch3(false, false, true);
        EXPECT_EQ(found, c.score > 0) << c.name;
        EXPECT_EQ(_field->LevelScore(), c.score) << c.name;
        EXPECT_EQ(_record.flown, c.flown) << c.name;
        g_ControllerManager.Kill(_field->ControllerName("FallingRunner"));
        RunFrames(2);
    }
}

// A damaged profile's score and counters may stand at the int's limit (its reader bounds them there): a match
// takes them no further, where an addition past the limit would be undefined.
TEST_F(GameFieldTest, AMatchOnAProfileAtTheIntsLimitCountsNoFurther)
{
    const int limit = std::numeric_limits<int>::max();
    for (const int start : {limit, limit - 10}) {
        SCOPED_TRACE(start);
        TearDown();
        SetUp();
        Build({"1234", "2341", "0000"});
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.tiles = player.numMatches = start;
        g_GameInfo.setScore(start);
        _field->TakePlayerScore();
        ASSERT_TRUE(_field->CheckMatch3(false, false, true));
        EXPECT_EQ(_field->LevelScore(), limit);
        EXPECT_EQ(g_GameInfo.getScore(), limit);
        EXPECT_GE(player.tiles, start);
        EXPECT_GE(player.numMatches, start);
        g_ControllerManager.Kill(_field->ControllerName("FallingRunner"));
        RunFrames(2);
    }
}

TEST_F(GameFieldTest, DestructionPeelsLayersAndSplashesNeighbours)
{
    // The locked chips open and stay as plain chips; the box beside the line cracks and goes.
    std::vector<Achievement>& achievements = g_GameInfo.getActivePlayer().achievements;
    achievements.assign(40, Achievement());
    for (Achievement& achievement : achievements)
        achievement.condition = 100;
    Build({"1234",
           "24B1",
           "LL04"});
    _field->CheckMatch3(false, false, true);
    EXPECT_EQ(achievements[10].progress, 2) << "locks opened";
    EXPECT_EQ(achievements[12].progress, 1) << "boxes cracked";
    EXPECT_EQ(achievements[3].progress, 1) << "chips destroyed";
    achievements.clear();
    EXPECT_EQ(std::count(_record.samples.begin(), _record.samples.end(), "ChipUnlock"), 2);
    EXPECT_TRUE(Played("ChipBoxCrash"));
    EXPECT_EQ(KindAt(0, 0), 0);
    EXPECT_EQ(KindAt(1, 0), 0);
    EXPECT_EQ(KindAt(2, 0), KIND_NONE) << "the plain chip flew away";
    EXPECT_EQ(KindAt(2, 1), KIND_NONE) << "the box next to the match is gone";
    EXPECT_EQ(_record.cracked, 2) << "the broken locks";
    g_ControllerManager.Kill(_field->ControllerName("FallingRunner"));
}

TEST_F(GameFieldTest, UnknownLevelShowsTheMessageAndKeepsTheBoard)
{
    const TempFolder folder("orv_gamefield_level");
    folder.Write("level.xml", R"(<Levels>
  <Level name="tiny" time="60" tip_time="8" qMusor="0" sun_inc4="0" sun_inc5="0" sun_inc6="0" artefact_begin="0" chips="0123">
    <Line>1111</Line>
    <Line>1111</Line>
    <Line>1111</Line>
  </Level>
</Levels>)");
    const WorkingFolder inside(folder.Path());
    Build({"123", "231"});
    EXPECT_FALSE(_field->LoadLevel("missing"));
    EXPECT_EQ(_record.boxes, std::vector<std::string>{"Error!: Level is not found!"});
    EXPECT_EQ(_field->Board()._cols, 3);
    EXPECT_EQ(_field->Board().Squares().size(), 6u);

    EXPECT_TRUE(_field->LoadLevel("tiny"));
    EXPECT_EQ(_field->Board()._cols, 4);
    EXPECT_EQ(_field->Board()._rows, 3);
    EXPECT_FLOAT_EQ(_field->Clock().LevelTime(), 60.0f);
}

TEST_F(GameFieldTest, StartFillsTheBoardAndDropsTheSquaresIn)
{
    Build({"....", "....", "...."}, 4);
    _field->Clock().SetLevelTime(60.0f);
    _field->AcceptMessage(Message("Start"));
    EXPECT_EQ(_field->Board().Squares().size(), 12u);
    EXPECT_TRUE(Played("LevelStart"));
    ASSERT_TRUE(Settle());
    ExpectFullAndStable();
    for (const auto& square : _field->Board().Squares()) {
        EXPECT_FLOAT_EQ(square->_alpha, 255.0f);
        EXPECT_FLOAT_EQ(square->_posY, float(square->_y * 40));
    }
    EXPECT_FLOAT_EQ(_field->Clock().TimeUsed(), 0.0f) << "the timer has filled";
}

TEST_F(GameFieldTest, RunStartSendsTheLevelMessagesOnce)
{
    Build({"....", "....", "...."}, 4);
    _field->AcceptMessage(Message("RunStart"));
    RunFrames(47);
    EXPECT_FALSE(_field->IsPlaying()) << "0.78 s";
    RunFrames(3);
    EXPECT_TRUE(_field->IsPlaying());
}

// The demo's obstacle level, played by the move finder's moves: every move scores and the board settles.
TEST_F(GameFieldTest, DemoLevelPlaysToRestAfterEveryMove)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ORVANTHE_DEMO_DIR);
    // The stage table tells where the level's artefact pieces start.
    g_GameInfo.LoadLevelMap();
    const bool loaded = _field->LoadLevel("lvl_3.1");
    std::filesystem::current_path(previous);
    ASSERT_TRUE(loaded);
    _field->AcceptMessage(Message("Start"));
    ASSERT_TRUE(Settle());
    int moves = 0;
    for (; moves < 10; ++moves) {
        const std::vector<Move> found = _field->Board().FindMoves(false);
        if (found.empty())
            break;
        const int score = _field->LevelScore();
        Click(found.front().x1, found.front().y1);
        Click(found.front().x2, found.front().y2);
        ASSERT_TRUE(Settle()) << "move " << moves;
        EXPECT_GT(_field->LevelScore(), score) << "move " << moves;
        EXPECT_FALSE(_field->CheckMatch3(true, false, false)) << "move " << moves;
    }
    EXPECT_EQ(_field->MovesMade(), moves);
    EXPECT_GT(moves, 0);
}

} // namespace
