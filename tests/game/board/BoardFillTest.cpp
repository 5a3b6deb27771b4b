/*
 * Loads levels from XML into a GameBoard and fills it from a seed. The filled board must keep each
 * cell's obstacle, start with no line and offer a move. The same seed must give the same board,
 * and unlucky layouts end with a logged fallback. The board is left empty when its size is bad,
 * guaranteed cells share one colour, and a reshuffle keeps obstacles, bomb times and storm
 * effects. Last come checks on the demo files: every level in them loads and fills, and every
 * letter of the level file appears on some level of the journey.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "game/board/GameBoard.h"
#include "game/board/LevelFile.h"
#include "game/board/SquareKinds.h"
#include "tests/game/board/BoardFixture.h"

namespace {
// Nine by nine with every obstacle of the level file; rows top first.
const char* const kObstacleLevel = R"(<Levels><Level name="obst_1.1" time="90" tip_time="8" qMusor="0"
    sun_inc4="0.05" sun_inc5="0.1" sun_inc6="0.2" chips="0123" timeBombInit="45" artefact_begin="2">
  <Line>0111111_0</Line>
  <Line>1-1+1*1L1</Line>
  <Line>1I1Z1X1S1</Line>
  <Line>1a1b1c1f1</Line>
  <Line>1t1d1A1D1</Line>
  <Line>111111111</Line>
  <Line>11T111R11</Line>
  <Line>111111111</Line>
  <Line>1111B1111</Line>
</Level></Levels>)";

void LoadObstacleLevel(GameBoard& board)
{
    TiXmlDocument document;
    document.Parse(kObstacleLevel);
    const TiXmlElement* level = FindLevelElement(document, "obst_1.1");
    ASSERT_NE(level, nullptr);
    LevelData data;
    std::string error;
    ASSERT_TRUE(ReadLevelElement(*level, LevelContext(), data, error)) << error;
    ApplyLevel(data, 1, board);
}

bool IsLevelColour(const GameBoard& board, int colour)
{
    // Only the first _chipCount entries of _chips are the level's colours.
    return std::find(board._chips.begin(), board._chips.begin() + board._chipCount, colour) !=
           board._chips.begin() + board._chipCount;
}

// What a square standing on a cell of this code may be, after a fill.
void ExpectKindFitsCode(const GameBoard& board, const Square& s, int code)
{
    const int kind = s._kind;
    SCOPED_TRACE("cell " + std::to_string(s._x) + "," + std::to_string(s._y) + " code " + std::to_string(code) +
                 " kind " + std::to_string(kind));
    if (IsMovableKind(kind)) {
        // The low four bits of a movable kind are its colour, which must be one of the level's.
        EXPECT_TRUE(IsLevelColour(board, kind & 15));
    }
    switch (code) {
    // In these coloured obstacle families the high nibble must match the cell code, while the low
    // nibble is a free colour.
    case 0x10: case 0x20: case 0x30: case 0xa0: case 0xb0: case 0xc0:
        EXPECT_EQ(kind & 0xf0, code);
        break;
    case KIND_BOX_A: case KIND_BOX_B:
        // A box may take its base kind or any of the three that follow.
        EXPECT_TRUE(kind >= code && kind <= code + 3);
        break;
    case KIND_SAND: case KIND_SANDSTORM:
        EXPECT_EQ(kind, code);
        EXPECT_TRUE(s._isSand);
        EXPECT_EQ(s._isSandstorm, code == KIND_SANDSTORM);
        EXPECT_EQ(s._sandLevel, 1.0f);
        break;
    case CELL_TIME_BOMB:
        // A bomb cell holds an ordinary chip of kinds 0 to 15 carrying the bomb flag.
        EXPECT_TRUE(kind >= 0 && kind <= 15);
        EXPECT_TRUE(s._hasTimeBomb);
        break;
    case CELL_CHIP:
        EXPECT_TRUE(kind >= 0 && kind <= 15);
        break;
    default:
        EXPECT_EQ(kind, code);
    }
    // Every square is fully opaque after a fill.
    EXPECT_EQ(s._alpha, 255.0f);
}
}

TEST(BoardFillTest, FillKeepsObstaclesLeavesNoLineAndAMove)
{
    GameTempFolder folder;
    // Sixty seeds make it likely that rare layouts are tried too.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        GameBoard board;
        LoadObstacleLevel(board);
        board.FillBoard(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_FALSE(board.HasAnyLine());
        EXPECT_FALSE(board.FindMoves(false).empty());
        EXPECT_EQ(board.CellCode(7, 8), CELL_CHIP);  // "_" starts empty and becomes a plain cell
        EXPECT_EQ(board.GetSquare(7, 8), nullptr);
        EXPECT_EQ(board.GetSquare(0, 8), nullptr);  // holes stay empty
        int squares = 0;
        for (const auto& s : board.Squares()) {
            ExpectKindFitsCode(board, *s, board.CellCode(s->_x, s->_y));
            ++squares;
        }
        // Three cells of the 81 have no square; the checks above name two of them.
        EXPECT_EQ(squares, 81 - 3);
        EXPECT_EQ(board.GetSquare(5, 4)->_kind, KIND_ARTEFACT + 2);  // artefact_begin 2
        // timeBombInit sets the starting time of the bomb.
        EXPECT_EQ(board.GetSquare(1, 4)->_timeBombTime, 45.0f);
    }
    EXPECT_EQ(folder.LogText().find("ERROR"), std::string::npos);
}

TEST(BoardFillTest, SameSeedGivesSameBoard)
{
    GameBoard a, b;
    LoadObstacleLevel(a);
    LoadObstacleLevel(b);
    a.FillBoard(77);
    b.FillBoard(77);
    // _kinds is read only after RebuildKindGrid, so the grid reflects the squares just placed.
    a.RebuildKindGrid();
    b.RebuildKindGrid();
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(a._kinds[x][y], b._kinds[x][y]);
}

TEST(BoardFillTest, UnluckyBoardsEndWithALoggedFallback)
{
    const struct {
        const char* name;
        std::initializer_list<const char*> rows;
        int colours;
        const char* logged;
    } cases[] = {
        // One colour: every cell lies in a line whatever is drawn.
        {"one colour", {". . . . .", ". . . . .", ". . . . .", ". . . . ."}, 1, "could not avoid a line"},
        // Two cells can never make a line: no move exists on any fill.
        {"no move possible", {". ."}, 4, "no board with a possible move"},
        {"only stones", {". . .", ". . ."}, 4, "no board with a possible move"},
    };
    for (const auto& c : cases) {
        GameTempFolder folder;
        GameBoard board;
        SetBoard(board, c.rows, c.colours);
        // The stones are set after SetBoard, so this case has no movable cell at all.
        if (std::string(c.name) == "only stones")
            for (int x = 0; x < board._cols; ++x)
                for (int y = 0; y < board._rows; ++y)
                    board.SetCellCode(x, y, KIND_STONE);
        board.FillBoard(3);
        EXPECT_NE(folder.LogText().find(c.logged), std::string::npos) << c.name;
        // Even after a fallback every cell holds a square.
        EXPECT_EQ(int(board.Squares().size()), board._cols * board._rows) << c.name;
    }
}

TEST(BoardFillTest, BoardWithoutASizeIsLeftEmpty)
{
    // Widths of 0 and 21 are both refused with a log entry and no squares.
    for (int size : {0, 21}) {
        GameTempFolder folder;
        GameBoard board;
        board._cols = size;
        board._rows = 3;
        board.FillBoard(1);
        EXPECT_TRUE(board.Squares().empty());
        EXPECT_NE(folder.LogText().find("Board fill skipped"), std::string::npos);
    }
}

TEST(BoardFillTest, GuaranteedCellsShareOneColourOnceAndStalePatternsAreIgnored)
{
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        GameBoard board;
        SetBoard(board, {". . . . . #", ". . . . . #", ". . . . . #", ". . . . . #"}, 5);
        // The listed cells get one shared colour; the hole at (5, 0) is passed over, and the list
        // is cleared after the fill.
        board._guaranteedMoveCells = {{0, 0}, {1, 0}, {3, 0}, {5, 0}};  // (5, 0) is a hole
        board.FillBoard(seed);
        const int colour = board.GetSquare(0, 0)->_kind;
        EXPECT_EQ(board.GetSquare(1, 0)->_kind, colour);
        EXPECT_EQ(board.GetSquare(3, 0)->_kind, colour);
        EXPECT_EQ(board.GetSquare(5, 0), nullptr);
        EXPECT_TRUE(board._guaranteedMoveCells.empty());
    }
}

namespace {
// Maps each cell to a value that a reshuffle must keep: coloured obstacles by family, plain chips
// as CELL_CHIP or CELL_TIME_BOMB, and other squares by their full kind.
std::map<std::pair<int, int>, int> FixedSquares(const GameBoard& board)
{
    std::map<std::pair<int, int>, int> kinds;
    for (const auto& s : board.Squares()) {
        int kind = s->_kind;
        // Kinds 16 to 47 and 160 to 207 are the coloured obstacle ranges whose low nibble a
        // reshuffle may change.
        if ((kind >= 16 && kind <= 47) || (kind >= 160 && kind <= 207))
            kind &= 0xf0;  // coloured obstacles keep their family, not their colour
        else if (kind >= 0 && kind <= 15)
            kind = s->_hasTimeBomb ? CELL_TIME_BOMB : CELL_CHIP;
        kinds[{s->_x, s->_y}] = kind;
    }
    return kinds;
}

int g_Released = 0;
// Counts only the releases of effects that a square owns.
void CountRelease(ParticleEffect*, bool, bool owned)
{
    g_Released += owned ? 1 : 0;
}
}

TEST(BoardFillTest, ReshuffleKeepsObstaclesTimesAndStormEffects)
{
    // The addresses inside this four-byte buffer serve as effect pointers, handed out one after
    // another.
    char effects[4] = {};
    int made = 0;
    // Routing effect releases here lets the test count the storm effects that are freed.
    Square::SetEffectRelease(CountRelease);
    g_Released = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        GameBoard board;
        board.SetStormEffectMaker([&](float, float) { return reinterpret_cast<ParticleEffect*>(&effects[made++ % 4]); });
        LoadObstacleLevel(board);
        board.FillBoard(seed);
        Square* bomb = board.GetSquare(1, 4);
        ASSERT_TRUE(bomb && bomb->_hasTimeBomb);
        // A time other than timeBombInit shows whether the reshuffle carries it over.
        bomb->_timeBombTime = 12.5f;
        ParticleEffect* storm = board.GetSquare(7, 5)->_stormEffect;
        ASSERT_NE(storm, nullptr);
        const auto before = FixedSquares(board);

        // A seed other than the fill's makes the reshuffle draw a different order.
        board.ReshuffleBoard(seed + 1000);
        EXPECT_EQ(FixedSquares(board), before) << "seed " << seed;
        EXPECT_EQ(board.GetSquare(1, 4)->_timeBombTime, 12.5f);
        EXPECT_EQ(board.GetSquare(7, 5)->_stormEffect, storm);
        EXPECT_FALSE(board.HasAnyLine());
        EXPECT_FALSE(board.FindMoves(false).empty());
    }
    // Only the storms of the boards destroyed at the end of each round were let go, never a kept one.
    EXPECT_EQ(g_Released, 20);
    // Clears the hook so that later tests do not write to the counter.
    Square::SetEffectRelease(nullptr);
}

TEST(BoardFillTest, ReshuffleFillsCellsLeftEmpty)
{
    GameBoard board;
    SetBoard(board, {"0 1 2 3", "1 2 3 0", "2 3 0 1", ". . . ."}, 4);
    board.ReshuffleBoard(5);
    EXPECT_EQ(board.Squares().size(), 12u);  // the empty row stays for the refill
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(board.CellCode(x, 0), CELL_CHIP);
    // After the reshuffle the board must still offer a move.
    EXPECT_FALSE(board.FindMoves(false).empty());
}

TEST(BoardFillTest, EveryDemoLevelLoadsAndFills)
{
    GameTempFolder folder;
    const std::string path = std::string(ORVANTHE_DEMO_DIR) + "/level.xml";  // the file is "Level.xml"
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile((std::string(ORVANTHE_DEMO_DIR) + "/Level.xml").c_str()));
    int levels = 0;
    for (const TiXmlElement* level = document.RootElement()->FirstChildElement(); level;
         level = level->NextSiblingElement(), ++levels) {
        const std::string name = level->Attribute("name");
        LevelData data;
        // Each level named in the file is loaded by name, applied and filled with seed 11, and
        // must give a board with no line and at least one move.
        ASSERT_EQ(LoadLevelFile(path, name, LevelContext{{}, 0, false, 0}, data), LevelLoadResult::Loaded) << name;
        GameBoard board;
        ApplyLevel(data, 1, board);
        board.FillBoard(11);
        EXPECT_FALSE(board.HasAnyLine()) << name;
        EXPECT_FALSE(board.FindMoves(false).empty()) << name;
    }
    // Guards against a file that parses but holds almost no levels.
    EXPECT_GE(levels, 3);
    EXPECT_EQ(folder.LogText().find("ERROR"), std::string::npos) << folder.LogText();
}

// Each letter of the level file stands on some level of the journey's countries (the bonus levels do not
// count: the map's route never reaches them), so that a player meets every kind of square.
TEST(BoardFillTest, EveryLetterOfTheLevelFileStandsOnALevelOfTheJourney)
{
    const std::string demo = ORVANTHE_DEMO_DIR;
    TiXmlDocument map;
    ASSERT_TRUE(map.LoadFile((demo + "/LevelMap.xml").c_str()));
    std::set<std::string> journey;
    // Gathers the level names of every stage except the one named Bonus.
    for (const TiXmlElement* stage = map.RootElement()->FirstChildElement("Stage"); stage;
         stage = stage->NextSiblingElement("Stage")) {
        if (std::string(stage->Attribute("name")) == "Bonus")
            continue;
        for (const TiXmlElement* level = stage->FirstChildElement("Level"); level;
             level = level->NextSiblingElement("Level"))
            journey.insert(level->Attribute("name"));
    }
    TiXmlDocument levels;
    ASSERT_TRUE(levels.LoadFile((demo + "/Level.xml").c_str()));
    std::map<char, std::string> where;
    for (const TiXmlElement* level = levels.RootElement()->FirstChildElement("Level"); level;
         level = level->NextSiblingElement("Level")) {
        const std::string name = level->Attribute("name");
        if (!journey.count(name))
            continue;
        for (const TiXmlElement* line = level->FirstChildElement("Line"); line; line = line->NextSiblingElement("Line"))
            for (const char letter : std::string(line->GetText() ? line->GetText() : ""))
                where.emplace(letter, name);
    }
    for (const char letter : std::string("01-+*LTRBVSDIZXabcftd_A"))
        EXPECT_TRUE(where.count(letter)) << "no level of the journey holds '" << letter << "'";
}
