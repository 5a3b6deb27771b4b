/*
 * Checks the level reader from text to board: letter codes, attribute and row parsing into
 * LevelData, time limits under difficulty and challenge play, bonus letters filtered by what was
 * taken, artefact numbering, lookup by name, and rejection of bad input. Level builds one level
 * element that carries the shared attributes plus per-case extras. Read wraps that element in a
 * root so TinyXML can parse it, then passes the first child to ReadLevelElement with a
 * LevelContext from Context. The file cases write XML into a GameTempFolder, call LoadLevelFile,
 * and match both the LevelLoadResult and the folder's log text.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "game/board/GameBoard.h"
#include "game/board/LevelFile.h"
#include "game/board/SquareKinds.h"
#include "tests/game/board/BoardFixture.h"

namespace {
// These are the attributes every level here needs; the cases about a missing or non-numeric time
// spell them out by hand instead. The three sun_inc values land in sunInc[4], [5] and [6]. The
// first read shows that higher indices keep the last value (sunInc[15] is 0.2) and lower ones stay
// 0.
const char* const kAttributes = R"(time="100" tip_time="8" qMusor="3" sun_inc4="0.05" sun_inc5="0.1" sun_inc6="0.2")";

// The extra text is pasted raw between the attributes and '>', so it must be whole attribute text
// such as chips="01", or empty.
std::string Level(const std::string& name, const std::string& extra, const std::string& body)
{
    return "<Level name=\"" + name + "\" " + kAttributes + " " + extra + ">" + body + "</Level>";
}

// Reads one level element from text; the error text is returned through `error`.
bool Read(const std::string& element, const LevelContext& context, LevelData& data, std::string& error)
{
    TiXmlDocument document;
    // The wrapper gives the parser a single root. Without it a lone level element would itself be
    // the root, and FirstChildElement would find a Line instead.
    document.Parse(("<Levels>" + element + "</Levels>").c_str());
    // A parse failure leaves no root and an empty wrapper has no child; both end as the "no
    // element" error rather than a null dereference.
    const TiXmlElement* level = document.RootElement() ? document.RootElement()->FirstChildElement() : nullptr;
    if (!level) {
        error = "no element";
        return false;
    }
    return ReadLevelElement(*level, context, data, error);
}

// Only artefactsBefore is set. The cases pass -1 where the level's own artefact_begin must supply
// the numbering, and 0 otherwise.
LevelContext Context(int artefactsBefore = 0)
{
    LevelContext context;
    context.artefactsBefore = artefactsBefore;
    return context;
}
}

TEST(LevelFileTest, CellLetters)
{
    // Each pair is a level letter and the code it must give. The last three letters are outside
    // the table and must fall back to 1, the same code as '1'.
    const struct {
        char letter;
        int code;
    } cases[] = {
        {'0', 0},     {'1', 1},     {'-', 0x10},  {'+', 0x20},  {'*', 0x30},  {'L', 0x40},  {'T', 0x41},
        {'R', 0x42},  {'B', 0x43},  {'V', 0x4c},  {'S', 0x48},  {'D', 0x49},  {'I', 0xa0},  {'Z', 0xb0},
        {'X', 0xc0},  {'a', 0xe0},  {'b', 0xe4},  {'c', 0xe8},  {'f', 0xe9},  {'t', 0xea},  {'d', 0xeb},
        {'_', 0xec},  {'A', 0x100}, {'q', 1},     {'9', 1},     {' ', 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelLetterCode(c.letter), c.code) << "'" << c.letter << "'";
}

TEST(LevelFileTest, ReadsSizesRowsColoursAndTimes)
{
    LevelData data;
    std::string error;
    // Five Line rows of three letters give rows = 5 and cols = 3. chips holds one hex digit per
    // chip, so "0A5" reads as 0, 10, 5.
    ASSERT_TRUE(Read(Level("lvl_1.1", "chips=\"0A5\" maxTimeBombOnField=\"2\"",
                           "<Line>-11</Line><Line>1*1</Line><Line>00c</Line><Line>1+1</Line><Line>11I</Line>"),
                     Context(), data, error)) << error;
    EXPECT_EQ(data.cols, 3);
    EXPECT_EQ(data.rows, 5);
    EXPECT_EQ(data.chips, (std::vector<int>{0, 10, 5}));
    EXPECT_EQ(data.cells[1][5], 0x10);  // first Line is the top row (y = 4)
    // cells is indexed [x][y] with a one-cell border: x runs 1..cols, and y runs from rows down to
    // 1 starting at the first Line. So the '*' in the second Line "1*1" sits at x = 2, y = 4.
    EXPECT_EQ(data.cells[2][4], 0x30);
    EXPECT_EQ(data.cells[1][3], 0);
    EXPECT_EQ(data.cells[3][3], KIND_SAND);
    EXPECT_EQ(data.cells[3][1], 0xa0);  // last Line is the bottom row
    EXPECT_EQ(data.cells[0][1], 0);     // border
    EXPECT_EQ(data.cells[4][5], 0);
    EXPECT_EQ(data.timeBombInit, 60.0f);
    EXPECT_EQ(data.maxTimeBombOnField, 2);
    EXPECT_EQ(data.tipTime, 8.0f);
    EXPECT_EQ(data.qMusor, 3);
    EXPECT_EQ(data.sunInc[4], 0.05f);
    EXPECT_EQ(data.sunInc[5], 0.1f);
    EXPECT_EQ(data.sunInc[6], 0.2f);
    EXPECT_EQ(data.sunInc[15], 0.2f);
    EXPECT_EQ(data.sunInc[3], 0.0f);

    GameBoard board;
    ApplyLevel(data, 6, board);
    EXPECT_EQ(board._chipCount, 3);
    EXPECT_EQ(board._chips[1], 10);
    // ApplyLevel copies the grid into the board without the border, so cells[1][5] becomes
    // CellCode(0, 4).
    EXPECT_EQ(board.CellCode(0, 4), 0x10);
    // The board is centred: 3 columns of 40 are 120 wide, and (516 - 120) / 2 + 274 = 472.
    EXPECT_EQ(board._originX, (516 - 3 * 40) / 2 + 274);
    // 5 rows of 40 are 200 high, and 315 - 100 = 215.
    EXPECT_EQ(board._originY, 315 - 5 * 40 / 2);
}

TEST(LevelFileTest, TimeLimitFollowsDifficultyOutsideChallenges)
{
    // Each case pins a difficulty and challenge setup against the time a 100-second level must
    // yield. Each step above 0 adds 6 (2 gives 112) and each step below takes 10 (-3 gives 70). In
    // challenge play, BeatTime replaces the limit with mode 1, and BeatMoves keeps 100 with mode
    // 2. No Challenge element keeps 100 with mode 0 whatever the difficulty. Outside challenge
    // play the Challenge element is ignored.
    const struct {
        int difficulty;
        bool challengePlay;
        const char* challenge;
        float expected;
        int mode;
    } cases[] = {
        {0, false, "", 100.0f, 0},
        {2, false, "", 112.0f, 0},
        {-3, false, "", 70.0f, 0},
        {1, false, "<Challenge BeatTime=\"60\"/>", 106.0f, 0},  // not played as a challenge
        {5, true, "<Challenge BeatTime=\"60\"/>", 60.0f, 1},
        {5, true, "<Challenge BeatMoves=\"25\"/>", 100.0f, 2},
        {5, true, "", 100.0f, 0},
    };
    for (const auto& c : cases) {
        LevelContext context = Context();
        context.difficulty = c.difficulty;
        context.challengePlay = c.challengePlay;
        LevelData data;
        std::string error;
        ASSERT_TRUE(Read(Level("lvl_1.1", "chips=\"01\"", std::string(c.challenge) + "<Line>11</Line>"), context, data, error))
            << error;
        EXPECT_FLOAT_EQ(data.levelTime, c.expected) << c.difficulty << " " << c.challenge;
        // levelTimeInFile keeps the attribute's value, whatever difficulty or challenge did to
        // levelTime.
        EXPECT_EQ(data.levelTimeInFile, 100.0f);
        EXPECT_EQ(data.challengeMode, c.mode) << c.challenge;
    }
}

TEST(LevelFileTest, BonusLettersFollowTakenCountsAndChallengeBonuses)
{
    // Rows run top first: y = 3 holds B at x = 1 and 3, y = 2 holds L at 2 and B at 3, and y = 1
    // holds S, D, V. Letters are read row by row from the top, left to right, so the B at (3, 2)
    // is the third one read.
    const std::string body = "<Line>B1B</Line><Line>1LB</Line><Line>SDV</Line>";
    LevelContext context = Context();
    context.taken = {0, 0, 0, 2, 1};  // L T R B V
    LevelData data;
    std::string error;
    ASSERT_TRUE(Read(Level("lvl_1.1", "chips=\"01\"", body), context, data, error)) << error;
    EXPECT_EQ(data.cells[1][3], 1);     // first B read: taken
    EXPECT_EQ(data.cells[3][3], 1);     // second B read: taken
    EXPECT_EQ(data.cells[3][2], 0x43);  // third B: the bonus
    EXPECT_EQ(data.cells[2][2], 0x40);
    EXPECT_EQ(data.cells[1][1], 0x48);
    EXPECT_EQ(data.cells[2][1], 0x49);
    EXPECT_EQ(data.cells[3][1], 1);     // V taken once

    // The same data is read again. Bonuses="0" in challenge play turns the L and the remaining B
    // into plain code 1 as well.
    context.challengePlay = true;
    ASSERT_TRUE(Read(Level("lvl_1.1", "chips=\"01\"", "<Challenge Bonuses=\"0\" BeatTime=\"50\"/>" + body), context,
                     data, error));
    EXPECT_FALSE(data.bonusesEnabled);
    EXPECT_TRUE(data.noBonusChallenge);
    EXPECT_EQ(data.cells[3][2], 1);
    EXPECT_EQ(data.cells[2][2], 1);
    EXPECT_EQ(data.cells[1][1], 0x48);  // S and D stay bonuses
}

TEST(LevelFileTest, ArtefactPiecesCountOnFromTheStage)
{
    LevelData data;
    std::string error;
    // With three pieces counted before this level, the two A letters become pieces 3 and 4 in
    // reading order: (1, 2) from the top row, then (2, 1).
    ASSERT_TRUE(Read(Level("lvl_1.2", "chips=\"01\"", "<Line>A1</Line><Line>1A</Line>"), Context(3), data, error));
    EXPECT_EQ(data.artefactIds, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(data.cells[1][2], KIND_ARTEFACT + 3);
    EXPECT_EQ(data.cells[2][1], KIND_ARTEFACT + 4);

    // Without the artefact table the level's own "artefact_begin" counts.
    ASSERT_TRUE(Read(Level("lvl_1.2", "chips=\"01\" artefact_begin=\"1\"", "<Line>A1</Line>"), Context(-1), data, error));
    EXPECT_EQ(data.cells[1][1], KIND_ARTEFACT + 1);
}

TEST(LevelFileTest, LevelsAreFoundByExactName)
{
    GameTempFolder folder;
    // The second element is not named Level, and its name only extends "lvl_1.1". The lookups show
    // that the element's tag is not checked and that names must match exactly, case included.
    folder.Write("level.xml", "<Levels>" + Level("lvl_1.1", "chips=\"01\"", "<Line>11</Line>") +
                                  "<Other name=\"lvl_1.10\" " + kAttributes + " chips=\"2\"><Line>1</Line></Other></Levels>");
    LevelData data;
    EXPECT_EQ(LoadLevelFile(folder.Path("level.xml"), "lvl_1.10", Context(), data), LevelLoadResult::Loaded);
    EXPECT_EQ(data.chips, std::vector<int>{2});
    // The same data object is reused, and each Loaded result overwrites it, as chips and then cols
    // show.
    EXPECT_EQ(LoadLevelFile(folder.Path("level.xml"), "lvl_1.1", Context(), data), LevelLoadResult::Loaded);
    EXPECT_EQ(data.cols, 2);
    // Neither a longer name nor a different case matches, so both report NotFound.
    EXPECT_EQ(LoadLevelFile(folder.Path("level.xml"), "lvl_1.100", Context(), data), LevelLoadResult::NotFound);
    EXPECT_EQ(LoadLevelFile(folder.Path("level.xml"), "LVL_1.1", Context(), data), LevelLoadResult::NotFound);
}

TEST(LevelFileTest, BadFilesAndLevelsAreReportedNotLoaded)
{
    // Twenty-one columns and twenty-one rows, both of which the reader must reject.
    const std::string twentyOne(21, '1');
    std::string manyRows;
    for (int i = 0; i < 21; ++i)
        manyRows += "<Line>11</Line>";
    // Each case gives a file's text, the result LoadLevelFile must return for level "x", and text
    // the log must contain; a null logged means the log must have no "ERROR". A missing file and
    // malformed XML both give NoFile but log different text. Seventeen chip digits are one too
    // many. artefact_begin 159 with two A letters makes the second piece 160, which the error must
    // name.
    const struct {
        const char* name;
        std::string file;  // empty: no file at all
        LevelLoadResult result;
        const char* logged;
        // A value of -1 makes the level's artefact_begin the base, which is why the last three
        // cases use it.
        int artefactsBefore = 0;
    } cases[] = {
        {"missing file", "", LevelLoadResult::NoFile, "cannot be opened"},
        {"malformed XML", "<Levels><Level name=\"x\"", LevelLoadResult::NoFile, "cannot be read"},
        {"empty root", "<Levels/>", LevelLoadResult::NotFound, nullptr},
        {"missing time", "<L><Level name=\"x\" tip_time=\"1\" qMusor=\"0\" sun_inc4=\"0\" sun_inc5=\"0\" sun_inc6=\"0\" chips=\"0\"><Line>1</Line></Level></L>",
         LevelLoadResult::Invalid, "\"time\""},
        {"time not a number", "<L><Level name=\"x\" time=\"abc\" tip_time=\"1\" qMusor=\"0\" sun_inc4=\"0\" sun_inc5=\"0\" sun_inc6=\"0\" chips=\"0\"><Line>1</Line></Level></L>",
         LevelLoadResult::Invalid, "\"time\""},
        {"no chips", "<L>" + Level("x", "chips=\"\"", "<Line>1</Line>") + "</L>", LevelLoadResult::Invalid, "chips"},
        {"bad chip digit", "<L>" + Level("x", "chips=\"0G\"", "<Line>1</Line>") + "</L>", LevelLoadResult::Invalid, "'G'"},
        {"lower-case chip digit", "<L>" + Level("x", "chips=\"0a\"", "<Line>1</Line>") + "</L>", LevelLoadResult::Invalid, "'a'"},
        {"seventeen chips", "<L>" + Level("x", "chips=\"0123456789ABCDEF0\"", "<Line>1</Line>") + "</L>",
         LevelLoadResult::Invalid, "chips"},
        {"no rows", "<L>" + Level("x", "chips=\"0\"", "") + "</L>", LevelLoadResult::Invalid, "Line rows"},
        {"21 rows", "<L>" + Level("x", "chips=\"0\"", manyRows) + "</L>", LevelLoadResult::Invalid, "Line rows"},
        {"21 columns", "<L>" + Level("x", "chips=\"0\"", "<Line>" + twentyOne + "</Line>") + "</L>",
         LevelLoadResult::Invalid, "cells"},
        {"empty first row", "<L>" + Level("x", "chips=\"0\"", "<Line></Line>") + "</L>", LevelLoadResult::Invalid, "cells"},
        {"short row", "<L>" + Level("x", "chips=\"0\"", "<Line>111</Line><Line>11</Line>") + "</L>",
         LevelLoadResult::Invalid, "Line 2"},
        {"long row", "<L>" + Level("x", "chips=\"0\"", "<Line>11</Line><Line>111</Line>") + "</L>",
         LevelLoadResult::Invalid, "Line 2"},
        {"artefact beyond the picture", "<L>" + Level("x", "chips=\"0\" artefact_begin=\"159\"", "<Line>AA</Line>") + "</L>",
         LevelLoadResult::Invalid, "artefact piece 160", -1},
        {"negative artefact base", "<L>" + Level("x", "chips=\"0\" artefact_begin=\"-4\"", "<Line>A</Line>") + "</L>",
         LevelLoadResult::Invalid, "artefact base", -1},
        {"artefact_begin missing", "<L>" + Level("x", "chips=\"0\"", "<Line>A</Line>") + "</L>",
         LevelLoadResult::Invalid, "artefact_begin", -1},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so files and log text from earlier cases do not carry
        // over.
        GameTempFolder folder;
        // An empty file text writes nothing, so the path names a file that does not exist.
        if (!c.file.empty())
            folder.Write("level.xml", c.file);
        LevelData data;
        EXPECT_EQ(LoadLevelFile(folder.Path("level.xml"), "x", Context(c.artefactsBefore), data), c.result) << c.name;
        const std::string log = folder.LogText();
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
        else
            EXPECT_EQ(log.find("ERROR"), std::string::npos) << c.name;
    }
}
