/*
 * Checks how the game store and its helpers read the XML data tables: stages and levels with local
 * names and challenge scores, music runs, bonus letter totals, gameplay constants, level-name
 * parsing, artefact cell counts and artefact definitions. Each test writes the files it needs into
 * the fixture's working area, then loads a GameInfo store, a LevelArtefactTable or the global
 * artefact list. The cases also cover broken, missing, repeated and out-of-range input. Reloads
 * replace rather than append, failing reloads keep what was read before, and out-of-range lookups
 * give empty or zero results.
 */
#include "ProfileFixture.h"

#include "profile/Artefact.h"

#include <tinyxml.h>

namespace {

class DataTablesTest : public ProfileTest {};

TEST_F(DataTablesTest, StagesAndLevelsWithChallengeScoresAndLocalNames)
{
    // Stage Italia has local names for en and de; stage Keep has an empty local element, so it
    // keeps its own name in every language.
    Write("LevelMap.xml", "<M><Stage name=\"Italia\" x_t=\"7\" y_t=\"8\"><local en=\"Italy\" de=\"Italien\"/>"
                          "<Level name=\"lvl_1.1\" x=\"1\" y=\"2\" size=\"3\"/><Level name=\"lvl_1.2\" x=\"4\" y=\"5\" "
                          "size=\"1\"/></Stage><Stage name=\"Keep\" x_t=\"0\" y_t=\"0\"><local/></Stage></M>");
    // The non-Level element is skipped, and of the two Level entries named lvl_1.1 the first one,
    // with 1500, is used.
    Write("Level.xml", "<L><Other name=\"lvl_1.1\"/><Level name=\"lvl_1.1\"><ChallengeConditions score=\"1500\"/></Level>"
                       "<Level name=\"lvl_1.1\"><ChallengeConditions score=\"99\"/></Level></L>");
    // Only en has a local name, so the empty language and fr fall back to the stage's own name.
    for (const char* language : {"en", "", "fr"}) {
        SCOPED_TRACE(language);
        GameInfo store;
        store.Settings().language = language;
        store.LoadGameState();
        ASSERT_EQ(store.Stages().size(), 2u);
        EXPECT_EQ(store.getStageInfo(0).name, std::string(language) == "en" ? "Italy" : "Italia");
        EXPECT_EQ(store.getStageInfo(1).name, "Keep");
        EXPECT_EQ(store.getStageInfo(0).x_t, 7);
        // The first argument is the level within the stage and the second is the stage: (1, 0) is
        // lvl_1.2, whose size is 1.
        EXPECT_EQ(store.getLevelInfo(1, 0).size, 1);
        EXPECT_EQ(store.getLevelInfo(0, 0).challengeScore, 1500) << "the first matching level decides";
        EXPECT_EQ(store.getLevelInfo(1, 0).challengeScore, 0) << "a level the level file lacks";
        // Out-of-range level or stage indexes give an empty name.
        EXPECT_EQ(store.getLevelInfo(5, 0).name, "");
        EXPECT_EQ(store.getStageInfo(-1).name, "");
        // A script's second load replaces the stages instead of doubling them.
        store.LoadLevelMap();
        EXPECT_EQ(store.Stages().size(), 2u);
    }
}

TEST_F(DataTablesTest, MissingOrBrokenTablesKeepWhatTheStoreHad)
{
    for (const char* file : {"LevelMap.xml", "Level.xml"}) {
        SCOPED_TRACE(file);
        // WriteTables gives three stages, and then the named file is broken.
        WriteTables();
        GameInfo store;
        store.LoadGameState();
        ASSERT_EQ(store.Stages().size(), 3u);
        Write(file, "<broken><");
        ClearLog();
        // A failing reload logs and keeps the three stages already held, while a full
        // LoadGameState clears first and ends with none.
        store.LoadLevelMap();
        EXPECT_TRUE(Logged(std::string("Can't load ") + file)) << LogText();
        EXPECT_EQ(store.Stages().size(), 3u);
        store.LoadGameState();
        EXPECT_TRUE(store.Stages().empty()) << "a full load starts from an empty table";
        // With no stages, getLevelNumber for any index returns 1 and the level file name is empty.
        EXPECT_EQ(store.getLevelNumber(99, 99), 1);
        EXPECT_EQ(store.getLevelFileName(false), "");
    }
}

TEST_F(DataTablesTest, MusicEntriesServeRunsOfLevels)
{
    // Stage 2 has a run of three levels with a, then one level with b, so entries 0 to 2 give a,
    // entry 3 gives b and entry 4 gives an empty name. The stage 0 rows with countLvl 0 and -2
    // give nothing, and the row without nubmer is logged.
    Write("Music.xml", "<X><MusicInfo>"
                       "<Stage nubmer=\"2\" countLvl=\"3\" mainMusic=\"a\" mainMusicDelay=\"0.5\" mainFadeSpeed=\"2.5\"/>"
                       "<Stage nubmer=\"2\" countLvl=\"1\" mainMusic=\"b\" mainMusicDelay=\"1\" mainFadeSpeed=\"1\"/>"
                       "<Stage nubmer=\"8\" countLvl=\"1\" mainMusic=\"c\" mainMusicDelay=\"1\" mainFadeSpeed=\"1\"/>"
                       "<Stage nubmer=\"0\" countLvl=\"0\" mainMusic=\"d\" mainMusicDelay=\"1\" mainFadeSpeed=\"1\"/>"
                       "<Stage nubmer=\"0\" countLvl=\"-2\" mainMusic=\"e\" mainMusicDelay=\"1\" mainFadeSpeed=\"1\"/>"
                       "<Stage countLvl=\"2\" mainMusic=\"f\"/>"
                       "</MusicInfo></X>");
    GameInfo store;
    ClearLog();
    store.LoadGameState();
    EXPECT_TRUE(Logged("Music.xml: <Stage> lacks \"nubmer\"")) << LogText();
    const char* names[] = {"a", "a", "a", "b", ""};
    for (int entry = 0; entry < 5; ++entry)
        EXPECT_EQ(store.getStageMainMusicName(2, entry), names[entry]) << entry;
    EXPECT_EQ(store.getStageMainMusicDelay(2, 1), 0.5f);
    EXPECT_EQ(store.getStageMainFadeSpeed(2, 2), 2.5f);
    EXPECT_EQ(store.getStageMainMusicName(0, 0), "");
    EXPECT_EQ(store.getStageMainMusicName(7, 0), "");

    // Bonus play draws a random entry 0..5: a row of four answers only when the draw lands inside it.
    store.getActivePlayer().playBonusLevel = true;
    for (int i = 0; i < 50; ++i) {
        const std::string name = store.getStageMainMusicName(2, 100);
        EXPECT_TRUE(name == "a" || name == "b" || name.empty()) << name;
    }
}

// A damaged level count must not make the store try to hold billions of copies.
TEST_F(DataTablesTest, AHugeMusicLevelCountIsCut)
{
    // A countLvl of 2000000000 is logged and cut, yet entries 0 and 999 of stage 1 still answer
    // big.
    Write("Music.xml", "<X><MusicInfo>"
                       "<Stage nubmer=\"1\" countLvl=\"2000000000\" mainMusic=\"big\" mainMusicDelay=\"1\" "
                       "mainFadeSpeed=\"1\"/></MusicInfo></X>");
    GameInfo store;
    ClearLog();
    EXPECT_NO_THROW(store.LoadGameState());
    EXPECT_TRUE(Logged("Music.xml: countLvl 2000000000")) << LogText();
    EXPECT_EQ(store.getStageMainMusicName(1, 0), "big");
    EXPECT_EQ(store.getStageMainMusicName(1, 999), "big");
}

TEST_F(DataTablesTest, BonusLettersAreCountedWithinTheFirstRowsWidth)
{
    // Level gone is in the map but not in Level.xml, so all its totals are zero.
    Write("LevelMap.xml", "<M><Stage name=\"S\" x_t=\"0\" y_t=\"0\"><Level name=\"one\" x=\"0\" y=\"0\" size=\"1\"/>"
                          "<Level name=\"gone\" x=\"0\" y=\"0\" size=\"1\"/><Level name=\"ragged\" x=\"0\" y=\"0\" "
                          "size=\"1\"/></Stage></M>");
    // Level one's first row is 4 wide. Ragged's first row is 2 wide, so only TT of TTTTTT and the
    // B count, giving 2 L, 2 T and 1 B.
    Write("Level.xml", "<L><Level name=\"one\"><Line>LLTB</Line><Line>VRLx</Line></Level>"
                       "<Level name=\"ragged\"><Line>LL</Line><Line>TTTTTT</Line><Line/><Line>B</Line></Level></L>");
    GameInfo store;
    store.LoadGameState();
    struct Case {
        int level;
        int totals[5];
    } cases[] = {{0, {3, 1, 1, 1, 1}}, {1, {0, 0, 0, 0, 0}}, {2, {2, 2, 0, 1, 0}}};
    // Totals indexes 5 and 6 have to stay zero for every level.
    for (const Case& c : cases)
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(store.getLevelContents(0, c.level).totals[k], k < 5 ? c.totals[k] : 0) << c.level << "/" << k;
    // Level 3 and stage 4 are outside the table and give zero totals.
    EXPECT_EQ(store.getLevelContents(0, 3).totals[0], 0);
    EXPECT_EQ(store.getLevelContents(4, 0).totals[0], 0);
}

TEST_F(DataTablesTest, GameplayConstantsAndTheOpeningPoint)
{
    Write("GameplayConst.xml", "<G><Chain5 count=\"5\"/><Chain9 count=\"9\"/><Chain12 count=\"12\"/>"
                               "<TimeBomb pulsation=\"1.5\" shakeFrequency=\"30\"><Shake start=\"0\" duration=\"0.25\"/>"
                               "<Shake start=\"0.5\" duration=\"0.75\"/></TimeBomb><BrokenSword color=\"3\"/></G>");
    Write("challengeOpening_settings.xml", "<c><ChallengeOpenAfter stage=\"2\" level=\"4\"/></c>");
    GameInfo store;
    store.LoadGameState();
    // The second load checks that the shake list is rebuilt rather than appended.
    store.LoadGameState();
    EXPECT_EQ(store.chain5Count, 5);
    EXPECT_EQ(store.chain9Count, 9);
    EXPECT_EQ(store.chain12Count, 12);
    EXPECT_EQ(store.timeBombPulsation, 1.5f);
    EXPECT_EQ(store.timeBombShakeFrequency, 30);
    EXPECT_EQ(store.brokenSwordColor, 3);
    ASSERT_EQ(store.timeBombShakes.size(), 2u) << "a second load does not append";
    EXPECT_EQ(store.timeBombShakes[1].duration, 0.75f);
    int stage = 0, level = 0;
    store.getChallengeOpenAfter(stage, level);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(level, 4);

    // Broken files keep the values read before; attributes that are missing or not numbers keep theirs.
    Write("GameplayConst.xml", "<G><Chain5 count=\"x\"/><TimeBomb/></G>");
    Write("challengeOpening_settings.xml", "<c>");
    // The count x keeps 5, the missing Chain12 keeps 12, the empty TimeBomb gives no shakes, and
    // the broken opening file keeps stage 2.
    store.LoadGameState();
    EXPECT_EQ(store.chain5Count, 5);
    EXPECT_EQ(store.chain12Count, 12);
    EXPECT_TRUE(store.timeBombShakes.empty());
    store.getChallengeOpenAfter(stage, level);
    EXPECT_EQ(stage, 2);
}

TEST_F(DataTablesTest, LevelNamesGiveStageAndLevel)
{
    // Each row gives a name and the stage and level expected from it. For example, lvl_bonus.2
    // gives stage 99, names with no stage part such as lvl_7 and 12 give stage 1, and an empty
    // name gives stage 1, level 0.
    struct Case {
        const char* name;
        int stage, level;
    } cases[] = {
        {"lvl_3.5", 3, 5}, {"lvl_bonus.2", 99, 2}, {"lvl_7", 1, 7}, {"12", 1, 12},
        {"a_b_4.1", 0, 1}, {"x.y_2", 1, 2},        {"", 1, 0},     {"lvl_.", 0, 0},
    };
    for (const Case& c : cases) {
        int stage = -1, level = -1;
        ParseLevelName(c.name, stage, level);
        EXPECT_EQ(stage, c.stage) << c.name;
        EXPECT_EQ(level, c.level) << c.name;
    }
}

TEST_F(DataTablesTest, ArtefactCellsCountPerStage)
{
    // Before Load, every lookup answers -1.
    LevelArtefactTable table;
    EXPECT_EQ(table.getArtefactCount("lvl_2.1"), -1);
    EXPECT_EQ(table.getArtefactsBefore("lvl_2.1"), -1);
    Write("Level.xml", "<L><Level name=\"lvl_2.1\"><Line>AA1</Line><Line>A11</Line></Level>"
                       "<Level name=\"lvl_2.2\"><Line>111</Line></Level>"
                       "<Level name=\"lvl_2.3\"><Line>A1A</Line></Level>"
                       "<Level name=\"lvl_bonus.1\"><Line>AAAA</Line></Level></L>");
    table.Load();
    struct Case {
        const char* name;
        int cells, before;
    } cases[] = {{"lvl_2.1", 3, 0}, {"lvl_2.2", 0, 3}, {"lvl_2.3", 2, 3}, {"x_bonus.1", 4, 0}, {"lvl_5.5", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(table.getArtefactCount(c.name), c.cells) << c.name;
        EXPECT_EQ(table.getArtefactsBefore(c.name), c.before) << c.name;
    }
}

TEST_F(DataTablesTest, ArtefactsReadTheirPiecesAndIgnoreBadIndexes)
{
    // The second element gives only x, the Other element is skipped, and the empty second artefact
    // still counts.
    Write("Artefact.xml", "<A><Artefact path=\"art/one/\"><element x=\"1\" y=\"2\" width=\"10\" height=\"20\"/>"
                          "<element x=\"3\"/></Artefact><Artefact path=\"art/two/\"/><Other/></A>");
    g_Artefacts.clear();
    LoadArtefacts();
    ASSERT_EQ(g_Artefacts.size(), 2u);
    const Artefact& one = g_Artefacts[0];
    EXPECT_EQ(one.getPath(), "art/one/");
    ASSERT_EQ(one.getElementCount(), 2);
    // Sizes are read 4 larger than the file's: 10 by 20 becomes 14 by 24, and a missing width
    // becomes 4.
    EXPECT_EQ(one.getElement(0).width, 14);
    EXPECT_EQ(one.getElement(0).height, 24);
    EXPECT_EQ(one.getElementPos(1).x, 3);
    EXPECT_EQ(one.getElement(1).width, 4);
    // An out-of-range element gives a zero width, and a negative index gives a null texture.
    EXPECT_EQ(one.getElement(7).width, 0);
    EXPECT_EQ(one.getElementTexture(-1), nullptr);
    // The index-based helpers have to accept -1, 2 and 1000 without failing when only two
    // artefacts exist.
    for (int i : {-1, 2, 1000}) {
        UploadArtefactTexture(i);
        ReleaseArtefactTexture(i);
        UploadArtefactElements(i);
        ReleaseArtefactElements(i);
    }
    g_Artefacts.clear();
    // An empty file loads no artefacts.
    Write("Artefact.xml", "");
    LoadArtefacts();
    EXPECT_TRUE(g_Artefacts.empty());
}

} // namespace
