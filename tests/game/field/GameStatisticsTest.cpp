/*
 * Checks the end-of-level statistics page: how it writes the time, keeps level records, picks and
 * lays out the wise tip, shows a challenge's outcome and star, and lets go of its controller and
 * text flames when it is destroyed. Each fixture test starts from a fresh active player and a page
 * built from an empty XML element. Every name in kItems is created as an empty text item, so
 * messages find their targets without a layout file. TearDown destroys the page before it flushes
 * the controller manager and clears the loaded text resources.
 */
#include "game/field/GameStatistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/ControllerManager.h"
#include "gui/EffectObserver.h"
#include "gui/GUIManager.h"
#include "profile/GameInfo.h"
#include "widgets/FormattedText.h"

#include <tinyxml.h>

namespace {

// The text items the page's messages look up by name; the fixture creates each one empty.
const char* const kItems[] = {"ScoreValue", "PiecesValue", "TotalScore", "TimeBonusValue", "TimeValue", "TipCaption",
                              "Tip1", "Tip2", "Tip3", "Tip4", "Tip5", "Tip6", "Challenge1", "Challenge2"};

class GameStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        // Resets records, tip number, progress and the relax flag so that no earlier test leaks
        // into this one.
        player = PlayerInfo();
        TiXmlElement element("GameStatistics");
        _statistics = std::make_unique<GameStatistics>("GameStatistics", element);
        for (const char* item : kItems)
            _statistics->_text._items[item] = TextEffectString();
        // Runs after the page is built, so anything the page handed to the controller manager
        // during construction is taken in before the test body.
        g_ControllerManager.AcceptNew();
    }

    void TearDown() override
    {
        // The page goes first; the accept and the one update that follow let the manager drop
        // whatever was tied to it before the next test.
        _statistics.reset();
        g_ControllerManager.AcceptIfDirty();
        g_ControllerManager.Update(0.1f);
        // Clears the tip texts that one test loads, so that later tests start without them.
        g_GUIManager.ClearTextResources();
    }

    std::unique_ptr<GameStatistics> _statistics;
};

TEST(StatisticsTimeText, MinutesAndSecondsOrTheMovesOfAMovesChallenge)
{
    // Mode 0 and mode 1 give minutes and whole seconds: 187.9 s is 3 min 7.9 s, which reads
    // "03:07". Minutes are not capped, so 7500 s reads "125:00". Mode 2 prints the plain number,
    // "17" or "2.5".
    const struct {
        int mode;
        float levelTime;
        const char* text;
    } cases[] = {{0, 187.9f, "03:07"}, {1, 59.5f, "00:59"}, {0, 600.0f, "10:00"}, {0, 7500.0f, "125:00"},
                 {0, 0.0f, "00:00"}, {2, 17.0f, "17"}, {2, 2.5f, "2.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(StatisticsTimeText(c.mode, c.levelTime), c.text) << c.levelTime;
}

TEST_F(GameStatisticsTest, TheRecordOfALevel)
{
    std::vector<LevelResult> results;
    // Index 0 of an empty list appends the first entry. The values it stores are what later
    // results are measured against.
    _statistics->UpdateRecord(500, 90, 0, results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(_statistics->_newBestScore || _statistics->_newBestTime) << "a first result is no record";

    // A lower score and a longer time leave both flags false.
    _statistics->UpdateRecord(400, 95, 0, results);
    EXPECT_FALSE(_statistics->_newBestScore || _statistics->_newBestTime);

    // Beating both values sets both flags and overwrites the stored entry.
    _statistics->UpdateRecord(600, 80, 0, results);
    EXPECT_TRUE(_statistics->_newBestScore);
    EXPECT_TRUE(_statistics->_newBestTime);
    EXPECT_EQ(results[0].score, 600);
    EXPECT_EQ(results[0].time, 80);

    // In relax mode the time is no record.
    _statistics->_newBestScore = _statistics->_newBestTime = false;
    g_GameInfo.getActivePlayer().relax = true;
    // In relax mode 700 is still a better score, but the time of 10 is neither flagged nor stored,
    // so 80 stays.
    _statistics->UpdateRecord(700, 10, 0, results);
    EXPECT_TRUE(_statistics->_newBestScore);
    EXPECT_FALSE(_statistics->_newBestTime);
    EXPECT_EQ(results[0].time, 80);

    // An index past the end appends; a negative one (a level the tables do not know) is left alone.
    _statistics->UpdateRecord(1, 1, 5, results);
    _statistics->UpdateRecord(1, 1, -1, results);
    // The index 5 appended only one entry, with no padding up to index 5, and the index -1 added
    // nothing.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].score, 1);
}

TEST_F(GameStatisticsTest, TheWiseTipSkipsTipsThatDoNotFitThePlayerYet)
{
    const struct {
        int number;
        int maxStage, maxLevel;
        int chosen;
    } cases[] = {{27, 2, 5, 0}, {26, 1, 1, 26}, {24, 1, 1, 24}, {33, 1, 1, 33}, {25, 1, 1, 26},
                 {27, 3, 1, 27}, {29, 3, 1, 0},  {31, 6, 6, 31}, {32, 7, 4, 32}};
    for (const auto& c : cases) {
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.wiseTipNumber = c.number;
        player.maxStage = c.maxStage;
        player.maxLevel = c.maxLevel;
        // ChooseWiseTip returns its choice and also writes it back to the player. At stage 1,
        // level 1, tip 25 moves on to 26. Tip 27 falls back to 0 at stage 2 but is kept at stage
        // 3.
        EXPECT_EQ(_statistics->ChooseWiseTip(), c.chosen) << c.number;
        EXPECT_EQ(player.wiseTipNumber, c.chosen);
    }
}

TEST_F(GameStatisticsTest, TipLinesAreJustifiedAndPlacedByTheirCount)
{
    // Writes a caption, a one-line block Tip1 and a six-line block Tip2, loads them into the GUI
    // manager and deletes the file. The loaded text stays in memory until TearDown.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "orv_statistics_tips.xml";
    {
        std::ofstream out(file);
        out << "<TextResources><string id=\"TipCaption\">Tip</string>"
               "<text id=\"Tip1\"><string font=\"Europe11\">Patience</string></text>"
               "<text id=\"Tip2\">";
        for (int i = 0; i < 6; ++i)
            out << "<string font=\"Europe11\">line number " << i << "</string>";
        out << "</text></TextResources>";
    }
    // Comes before LoadText; FindFormattedText below looks up a block read from this file.
    InstallFormattedTextBlocks();
    g_GUIManager.LoadText(file.string());
    std::filesystem::remove(file);
    auto& items = _statistics->_text._items;

    // One line of one word: caption at -240, the line at -262, not spread.
    g_GameInfo.getActivePlayer().wiseTipNumber = 0;
    // Tip number 0 shows the block Tip1; number 1 below shows the six-line block Tip2.
    _statistics->AcceptMessage(Message("Start"));
    EXPECT_EQ(items["TipCaption"]._y, -240.0f);
    EXPECT_EQ(items["TipCaption"]._text, "Tip");
    EXPECT_TRUE(items["Tip1"]._active);
    EXPECT_EQ(items["Tip1"]._y, -262.0f);
    EXPECT_EQ(items["Tip1"]._text, "Patience");
    EXPECT_LE(items["Tip1"]._requestedWidth, 0.0f);
    EXPECT_EQ(items["Tip1"]._extraSpace, 0.0f);
    EXPECT_EQ(items["Tip1"]._align, 2);
    for (const char* line : {"Tip2", "Tip3", "Tip4", "Tip5", "Tip6", "Challenge1", "Challenge2"})
        EXPECT_FALSE(items[line]._active) << line;

    // Six lines: caption at -207, lines from -229 down to -294, the first five spread to the widest line.
    g_GameInfo.getActivePlayer().wiseTipNumber = 1;
    _statistics->AcceptMessage(Message("Start"));
    // In both layouts the first line sits 22 below the caption, and each further line steps 13
    // lower: the sixth line is at -229 - 65 = -294.
    EXPECT_EQ(items["TipCaption"]._y, -207.0f);
    const int width = FindFormattedText("Tip2")->GetWidth();
    for (int i = 0; i < 6; ++i) {
        const TextEffectString& line = items["Tip" + std::to_string(i + 1)];
        EXPECT_TRUE(line._active);
        EXPECT_EQ(line._y, float(-229 - 13 * i));
        // The first five lines ask for the width of the widest line, positive. The sixth asks for
        // the same width negated, and is not spread, like the single line above.
        EXPECT_EQ(line._requestedWidth, float(i < 5 ? width : -width));
    }
}

TEST_F(GameStatisticsTest, AChallengeLevelShowsItsOutcomeAndTheStarOnlyInAChallenge)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.score = 1500;
    player.levelTimeBonus = 300;
    player.levelTime = 17.0f;
    // The challenge message comes before Start so that Start lays the page out as a challenge.
    _statistics->AcceptMessage(Message("Challenge", 2));
    _statistics->AcceptMessage(Message("Start"));
    auto& items = _statistics->_text._items;
    // The shown score leaves out the time bonus: 1500 - 300 = 1200. The total keeps it.
    EXPECT_EQ(items["ScoreValue"]._text, "1200");
    EXPECT_EQ(items["TotalScore"]._text, "1500");
    // A challenge writes its time in the plain-number form of StatisticsTimeText mode 2.
    EXPECT_EQ(items["TimeValue"]._text, "17");
    EXPECT_FALSE(items["TipCaption"]._active);
    EXPECT_FALSE(items["Tip1"]._active);

    // "Finish" before the texts have appeared shows them at once and the star, here and outside a challenge.
    _statistics->AcceptMessage(Message("Finish"));
    EXPECT_TRUE(_statistics->_drawStar);
    EXPECT_TRUE(_statistics->_text._allShown);
    ASSERT_NE(g_StatsController, nullptr);
    EXPECT_TRUE(g_StatsController->_finished);

    // Hiding the page also takes the star away.
    _statistics->AcceptMessage(Message("SetVisible", 0));
    EXPECT_FALSE(_statistics->_drawStar);
    _statistics->AcceptMessage(Message("Finish"));
    EXPECT_FALSE(_statistics->_drawStar) << "with every text shown Finish does nothing";
}

TEST_F(GameStatisticsTest, TheControllerLeavesWithItsWidget)
{
    ASSERT_NE(g_StatsController, nullptr);
    EXPECT_EQ(g_StatsController->_statistics, _statistics.get());
    _statistics->AcceptMessage(Message("Start"));
    // The page dies while its controller is still registered. After the next updates,
    // g_StatsController must be null.
    _statistics.reset();
    g_ControllerManager.AcceptIfDirty();
    g_ControllerManager.Update(0.1f);    // would reach the destroyed widget
    g_ControllerManager.Update(0.1f);
    EXPECT_EQ(g_StatsController, nullptr);
}

TEST_F(GameStatisticsTest, TextFlamesGoWithTheWidgetAlsoWhenShutdownClearedTheEffectsFirst)
{
    const std::size_t before = g_EffectObserver.RunningCount();
    // Two texts burn in with flames that run until they are stopped.
    const auto burn = [this, before] {
        for (const char* name : {"ScoreValue", "TotalScore"}) {
            TextEffectString& item = _statistics->_text._items[name];
            item._appearTime = 5.0f;
            item._mode = TextEffectString::kCenterBurn;
            item._hasLeftFlame = item._hasRightFlame = true;
            item._leftFlame = item._rightFlame = "Sparks";
        }
        // Makes the page's own effect list the owner of the flames, so the page's destruction can
        // end them.
        _statistics->_text.SetOwner(_statistics->GetEffects());
        _statistics->AcceptMessage(Message("Start"));
        // An update of zero seconds is enough to start the burn effects.
        _statistics->_text.Update(0.0f);
        ASSERT_EQ(_statistics->GetEffects()->Size(), 4u);
        ASSERT_EQ(g_EffectObserver.RunningCount(), before + 4);
    };

    burn();
    _statistics.reset();
    EXPECT_EQ(g_EffectObserver.RunningCount(), before) << "the flames went with the page, not at a later update";

    // Shutdown deletes every running effect before the layers: the page then finds its list empty.
    SetUp();
    burn();
    // Deletes every running effect, as shutdown does, before the page is destroyed; the page's
    // list must then be empty rather than left pointing at deleted effects.
    g_EffectObserver.Clear();
    EXPECT_TRUE(_statistics->GetEffects()->Empty());
    _statistics.reset();
    EXPECT_EQ(g_EffectObserver.RunningCount(), 0u);
}

} // namespace
