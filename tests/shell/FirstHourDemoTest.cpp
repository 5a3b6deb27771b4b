// What a new player meets in the first hour, through the real game on the demo: a paced frame, the menu's
// name field and keys, the artefact screen, the finale left to itself, the map's tooltips, and saves that
// fail. With ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there as "first-hour-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"

#include "gui/Layer.h"
#include "gui/Widget.h"
#include "widgets/GameButton.h"
#include "widgets/MessageWindow.h"
#include "map/Map.h"
#include "menu/ArtifactScreen.h"
#include "profile/GameInfo.h"
#include "screens/LastMultScene.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using DemoTest::Driver;
using DemoTest::SaveScreenshot;
using DemoTest::TopIs;
using DemoTest::WorldMap;

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the frames presented in three seconds of wall time: no more than the display refreshes (60 Hz
// when the system does not tell), with a little room for the clock's granularity.
DemoTest::DemoSession::Step PresentsAtMostTheRefreshRate(const std::string& screen)
{
    struct Count {
        double start = -1.0;
        long firstFrame = 0;
    };
    auto count = std::make_shared<Count>();
    return [=](Driver& d) {
        if (count->start < 0.0) {
            count->start = WallSeconds();
            count->firstFrame = d.Frame();
            return false;
        }
        const double elapsed = WallSeconds() - count->start;
        if (elapsed < 3.0)
            return false;
        const double framesPerSecond = double(d.Frame() - count->firstFrame) / elapsed;
        std::printf("%s: %.1f presented frames a second\n", screen.c_str(), framesPerSecond);
        EXPECT_GT(framesPerSecond, 5.0) << screen;
        EXPECT_LE(framesPerSecond, 62.0) << screen;
        return true;
    };
}

// The most presents that fall within one second of wall time.
std::size_t MostPresentsInOneSecond(const std::vector<double>& presents)
{
    std::size_t most = 0;
    for (std::size_t first = 0, last = 0; last < presents.size(); ++last) {
        while (presents[last] - presents[first] >= 1.0)
            ++first;
        most = std::max(most, last - first + 1);
    }
    return most;
}

// The offscreen window has no vertical blank: its presents return at once, as on a virtual X server. Run as
// a player's window, the splash pictures from the launch on, the menu and the credits (light screens, drawn
// unpaced some 400 to 600 times a second on the development machine) present no more frames a second than
// the display refreshes.
TEST(FirstHourDemo, ScreensPresentNoMoreFramesThanTheDisplayRefreshes)
{
    DemoTest::DemoSession session("first-hour-pacing");
    session.PaceFramesAsAPlayersWindow();
    auto presents = std::make_shared<std::vector<double>>();
    Core::Application::SetPresentObserver([presents] { presents->push_back(WallSeconds()); });
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("the splash pictures' frames, from the launch on", [presents](Driver&) {
            ASSERT_GT(presents->size(), 1u) << "the splash pictures are drawn before the menu's first frame";
            const std::size_t most = MostPresentsInOneSecond(*presents);
            std::printf("launch: %zu presents before the menu, at most %zu in one second\n", presents->size(), most);
            EXPECT_LE(most, 62u);
        })
        .Wait(1.0)
        .WaitFor("the menu's frames", PresentsAtMostTheRefreshRate("menu"))
        .Do("press Credits", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Credits")); })
        .WaitFor("credits roll", TopIs("Credits"))
        .Wait(1.0)
        .WaitFor("the credits' frames", PresentsAtMostTheRefreshRate("credits"));
    EXPECT_TRUE(session.Run());
    Core::Application::SetPresentObserver(nullptr);
    session.ExpectNoErrorLines();
}

MainMenu::ArtifactScreen* ArtefactScreen(Driver& d)
{
    return dynamic_cast<MainMenu::ArtifactScreen*>(d.FindWidget("Artifact", "4_artifact"));
}

// The menu's name field, the options, and the artefact screen of a player who finished the first country.
TEST(FirstHourDemo, TheNameFieldTakesWhatItsFontDrawsAndTheArtefactScreenDescribesTheStoneUnderTheMouse)
{
    DemoTest::DemoSession session("first-hour-menu");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("point at the change-user picture", [](Driver& d) { d.MoveTo(112, 132); })
        .Do("press it", [](Driver& d) { d.Click(112, 132); })
        .WaitFor("the players' window is up", TopIs("Profiles"))
        .Do("type a name with an emoji and a letter the font lacks",
            [](Driver& d) {
                d.Type("Ann");
                d.Type("\xF0\x9F\x98\x80");  // U+1F600
                d.Type("\xE2\x98\x83");      // U+2603, a snowman
                d.Type("a");
            })
        .Wait(0.2)
        .Do("picture of the field", [](Driver&) { SaveScreenshot("first-hour-name.png"); })
        .Do("press Enter", [](Driver& d) { d.Key(SDLK_RETURN); })
        .WaitFor("back on the menu", TopIs("Menu"))
        .Do("the player is named by what the field shows",
            [](Driver&) {
                EXPECT_EQ(g_GameInfo.getActivePlayer().name, "Anna");
                EXPECT_TRUE(g_GameInfo.isPlayerExist("Anna"));
            })


        .Do("open the options", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Settings")); })
        .WaitFor("options are up", TopIs("Options"))
        .Wait(3.0)
        .Do("picture of the options", [](Driver&) { SaveScreenshot("first-hour-options.png"); })
        .Do("close them", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("menu again", TopIs("Menu"))

        // The first country is done: its stone shows on the ring, at the place of the first stage's stone.
        .Do("finish the first country", [](Driver&) { g_GameInfo.getActivePlayer().maxStage = 2; })
        .Do("open the artefacts", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Artefacts")); })
        .WaitFor("the artefact screen is up", TopIs("Artifact"))
        .Wait(1.0)
        .Do("point at the first stage's stone, left on the ring", [](Driver& d) { d.MoveTo(594, 600 - 430); })
        .Wait(1.0)
        .Do("its artefact is described",
            [](Driver& d) {
                SaveScreenshot("first-hour-artefact.png");
                ASSERT_NE(ArtefactScreen(d), nullptr);
                EXPECT_EQ(ArtefactScreen(d)->Stones().Current(), 0);
                EXPECT_EQ(ArtefactScreen(d)->Parts().current, 0);
            })
        .Do("point at the top of the ring, where no stone was earned", [](Driver& d) { d.MoveTo(670, 600 - 506); })
        .Wait(0.5)
        .Do("nothing is described there", [](Driver& d) { EXPECT_EQ(ArtefactScreen(d)->Parts().current, -1); })
        .Do("leave", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Artifact", "Back")); })
        .WaitFor("menu at the end", TopIs("Menu"));
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

LastMultScene* Finale(Driver& d)
{
    return dynamic_cast<LastMultScene*>(d.FindWidget("Finale", "A_Scene"));
}

// The finale from the menu, left to end by itself: its screen stays its own (nothing of the menu shows
// through) until the completion pages take its place, and the menu it comes back to shows nothing of it.
TEST(FirstHourDemo, TheFinaleLeftToItselfLeadsOnAndLeavesNothingOnTheMenu)
{
    DemoTest::DemoSession session("first-hour-finale");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("picture of the menu", [](Driver&) { SaveScreenshot("first-hour-menu.png"); })
        .Do("press Finale", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Finale")); })
        .WaitFor("the cut-scene runs", [](Driver& d) { return d.TopLayer() == "Finale" && !Finale(d)->IsIdle(); })
        .WaitFor("it ends by itself and the completion pages follow", TopIs("Complete"), 60)
        .Do("nothing of the menu shows under them",
            [](Driver& d) {
                SaveScreenshot("first-hour-finale-ended.png");
                // The menu's Play button and the logo's corner, away from the page's lines.
                for (const auto& [x, y] : {std::pair{400, 160}, std::pair{150, 60}, std::pair{650, 300}})
                    EXPECT_EQ(d.Pixel(x, y), 0u) << x << "," << y;
            })
        .Do("leave them", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("menu again", TopIs("Menu"))
        .Wait(0.5)
        .Do("picture of the menu after", [](Driver&) { SaveScreenshot("first-hour-menu-after-finale.png"); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// A new player's map: the tooltip of the first route point names the country, the level and the bonuses;
// stray Escapes lose neither the level nor the game.
TEST(FirstHourDemo, TheMapsTooltipNamesTheLevelAndStrayEscapesLoseNothing)
{
    DemoTest::DemoSession session("first-hour-map");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("map is up", DemoTest::MapIsUp)
        .Wait(2.0)
        .Do("picture of the map", [](Driver&) { SaveScreenshot("first-hour-map.png"); })
        .Do("point at the first route point",
            [](Driver& d) { d.MoveTo(DemoTest::kFirstPoint.x, 599 - DemoTest::kFirstPoint.y); })
        .WaitFor("its tooltip shows",
                 [](Driver& d) {
                     const Map::Map* map = WorldMap(d);
                     return map->_hoverStage == 0 && map->_hoverLevel == 0 && map->_hoverTime > 0.6f;
                 },
                 5)
        .Do("the tooltip's texts",
            [](Driver& d) {
                SaveScreenshot("first-hour-map-tooltip.png");
                const Map::Map::LevelTooltipTexts texts = WorldMap(d)->LevelTooltip(0, 0);
                EXPECT_EQ(texts.title, "WILD WEST, Level 1");
                EXPECT_EQ(texts.bonuses, "Bonuses:");
            })

        // Escape pressed six times in a row from the level's start: the level asks before it is left, and
        // no key leaves the menu.
        .Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the level starts", TopIs("Field"), 10)
        .Do("six quick Escapes",
            [](Driver& d) {
                for (int i = 0; i < 6; ++i)
                    d.Key(SDLK_ESCAPE);
            })
        .Wait(1.0)
        .Do("the level asks and waits",
            [](Driver& d) {
                EXPECT_EQ(d.TopLayer(), "LeaveLevel");
                SaveScreenshot("first-hour-leave-level.png");
            })
        .Do("play on", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("LeaveLevel", "Stay")); })
        .WaitFor("on the level again", TopIs("Field"), 5)
        .Do("Escape once more", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the level asks", TopIs("LeaveLevel"), 5)
        .Do("leave", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("LeaveLevel", "Leave")); })
        .WaitFor("map again", DemoTest::MapIsUp, 10)
        .Do("Escape on the map", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("menu", TopIs("Menu"), 10)
        .Do("Escape on the menu", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .Wait(1.0)
        .Do("the game goes on", [](Driver& d) { EXPECT_EQ(d.TopLayer(), "Menu"); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The per-user data folder, made before the game makes it, as an earlier run left it.
void MakeDataFolder(const DemoTest::DemoSession& session)
{
    const std::string& folder = session.DataFolder();
    mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
}

// From the menu, the change-user picture and the first of the new players the window offers; back on the menu.
DemoTest::DemoSession& TakeTheFirstNewPlayer(DemoTest::DemoSession& session)
{
    return session.WaitFor("menu is up", TopIs("Menu"))
        .Do("point at the change-user picture", [](Driver& d) { d.MoveTo(112, 132); })
        .Do("press it", [](Driver& d) { d.Click(112, 132); })
        .WaitFor("the players' window is up", TopIs("Profiles"))
        .Do("take the first new player", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Profiles", "PlayerAmber")); })
        .WaitFor("back on the menu", TopIs("Menu"));
}

// After the first won challenge the map points at the country and says what the challenge was, then takes
// clicks again: the country's video button plays its story.
TEST(FirstHourDemo, AfterTheFirstChallengeTheMapExplainsItAndTakesClicksAgain)
{
    // The Wild West video button's middle, y from the top.
    constexpr int kVideoX = 64, kVideoY = 352;
    DemoTest::DemoSession session("first-hour-challenge");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("map is up", DemoTest::MapIsUp);
    DemoTest::WinTheFirstChallenge(session)
        .Wait(1.0)
        .Do("picture of the window", [](Driver&) { SaveScreenshot("first-hour-challenge-won.png"); })
        .Do("press OK",
            [](Driver& d) {
                const auto* window =
                    dynamic_cast<MessageWindow*>(d.FindWidget("ChallengeTutorialEnding", "ChallengeTutorialEnding"));
                ASSERT_NE(window, nullptr);
                const IntRect& ok = window->GetButton()->GetRect();
                d.MoveTo(ok.x + ok.w / 2, 599 - (ok.y + ok.h / 2));
                d.ClickGamePoint(GamePoint{ok.x + ok.w / 2, ok.y + ok.h / 2});
            })
        .WaitFor("the map again", DemoTest::MapIsUp, 5)
        .Do("the map takes clicks", [](Driver& d) { EXPECT_TRUE(WorldMap(d)->_mouseAllowed); })
        .Do("point at the video button", [=](Driver& d) { d.MoveTo(kVideoX, kVideoY); })
        .Wait(0.5)
        .Do("click it", [=](Driver& d) { d.Click(kVideoX, kVideoY); })
        .WaitFor("the story expands over the map", [](Driver& d) { return WorldMap(d)->_videoExpanded; }, 10);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// Saves that fail leave error lines: a "GameInfo.xml" that cannot be read (cut short, or nested so deep that
// a parser recursing into it would overflow the stack) is kept aside and said so while the game plays on
// with new profiles, and one that cannot be written over (here a folder stands in its place, as a read-only
// data folder does for a user who may not write it) is reported at the save.
TEST(FirstHourDemo, ACorruptOrUnwritableSaveLeavesAnErrorLine)
{
    std::string deep = "<GameInfo version=\"1\">";
    for (int level = 0; level < 1000000; ++level)
        deep += "<Profiles>";
    const std::pair<const char*, std::string> corrupt[] = {
        {"cut", "<GameInfo version=\"1\"><Profiles><Player name="},
        {"deep", deep},
    };
    for (const auto& [name, text] : corrupt) {
        SCOPED_TRACE(name);
        DemoTest::DemoSession session(std::string("first-hour-corrupt-") + name);
        MakeDataFolder(session);
        std::ofstream(session.DataFolder() + "/GameInfo.xml", std::ios::binary) << text;
        TakeTheFirstNewPlayer(session)
            .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
            .WaitFor("the map is up", DemoTest::MapIsUp);
        EXPECT_TRUE(session.Run());
        const std::vector<std::string> errors = session.ErrorLines();
        ASSERT_EQ(errors.size(), 1u) << session.Log();
        EXPECT_NE(errors[0].find("GameInfo.xml.bad"), std::string::npos) << errors[0];
        EXPECT_TRUE(ReadFile(session.DataFolder() + "/GameInfo.xml.bad") == text);
        EXPECT_NE(ReadFile(session.DataFolder() + "/GameInfo.xml").find("<Player name=\"Amber\""), std::string::npos);
    }
    {
        DemoTest::DemoSession session("first-hour-unwritable");
        MakeDataFolder(session);
        mkdir((session.DataFolder() + "/GameInfo.xml").c_str(), 0700);
        TakeTheFirstNewPlayer(session);
        EXPECT_TRUE(session.Run());
        bool saveReported = false;
        for (const std::string& line : session.ErrorLines())
            saveReported = saveReported || line.find("Can't save") != std::string::npos;
        EXPECT_TRUE(saveReported) << session.Log();
    }
}

// A profile edited or damaged outside the game, with values no game gives them: each comes to its nearest
// bound with one error line, the game plays on from there, and the next save holds the bounded values.
TEST(FirstHourDemo, ADamagedProfileComesBackInRangeAndSaysSo)
{
    DemoTest::DemoSession session("first-hour-damaged-profile");
    MakeDataFolder(session);
    std::ofstream(session.DataFolder() + "/GameInfo.xml")
        << "<GameInfo version=\"1\"><Profiles><Player name=\"Anna\" relax=\"0\" score=\"99999999999\" pieces=\"0\" "
           "tiles=\"0\" lastScore=\"0\" numMatches=\"0\" bonusInLevel=\"0\" levelTime=\"0\" level=\"-3\" "
           "stage=\"-2\" maxLevel=\"1\" maxStage=\"1\" maxBonusLevel=\"0\" levelNotComp=\"0\" hintsEnabled=\"1\" "
           "sunEnergy=\"0\" timeToLevel=\"0\" totalTime=\"0\" viewHistory=\"1\" showHelp=\"0\" ignoreShowHints=\"0\" "
           "cycle=\"1\" uid=\"77\" menuParam1=\"0\" wiseTipNumber=\"0\" win=\"0\" showSSTip=\"0\" "
           "difficultyLevel=\"99\" completeLevelFactor=\"0\" needShowArtefactTip=\"0\" newcomer=\"0\">"
           "<Bonuses/><Hints/><BonusHistory/></Player></Profiles><ActivePlayer name=\"Anna\"/>"
           "<Options fullscreen=\"false\" sound=\"250\" music=\"60\" customCursor=\"1\"/><HiScores/></GameInfo>";
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("the profile is in range", [](Driver&) {
            const PlayerInfo& anna = g_GameInfo.getActivePlayer();
            EXPECT_EQ(anna.name, "Anna");
            EXPECT_EQ(anna.level, 1);
            EXPECT_EQ(anna.stage, 1);
            EXPECT_EQ(anna.score, 2147483647);
            EXPECT_EQ(anna.difficultyLevel, 20);
            EXPECT_EQ(g_GameInfo.getSoundVolume(), 100);
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("the map offers the first level", [](Driver&) {
            EXPECT_EQ(g_GameInfo.getActivePlayer().level, 1);
            SaveScreenshot("first-hour-damaged-profile-map.png");
        });
    EXPECT_TRUE(session.Run());

    const std::vector<std::string> expected = {
        "ERROR : GameInfo.xml: player \"Anna\": score 99999999999 is out of range; set to 2147483647",
        "ERROR : GameInfo.xml: player \"Anna\": stage -2 is out of range; set to 1",
        "ERROR : GameInfo.xml: player \"Anna\": level -3 is out of range; set to 1",
        "ERROR : GameInfo.xml: player \"Anna\": difficultyLevel 99 is out of range; set to 20",
        "ERROR : GameInfo.xml: Options sound 250 is out of range; set to 100",
    };
    std::vector<std::string> errors = session.ErrorLines();
    for (std::string& line : errors)
        line = line.substr(line.find("ERROR"));
    EXPECT_EQ(errors, expected);
    const std::string saved = ReadFile(session.DataFolder() + "/GameInfo.xml");
    for (const char* value : {" level=\"1\"", " stage=\"1\"", "score=\"2147483647\"", "difficultyLevel=\"20\"",
                              "sound=\"100\""})
        EXPECT_NE(saved.find(value), std::string::npos) << value << "\n" << saved;
    EXPECT_EQ(saved.find("99999999999"), std::string::npos) << saved;
}

// The profile's running totals (chips destroyed, matches, artefact pieces) grow from their stored values at
// every match, so a profile whose totals stand at the int's limit, as its reader may bound them, would
// overflow at its first match: they stay at the limit through a won level, and the save keeps them there.
TEST(FirstHourDemo, TotalsAtTheIntsLimitStayThereThroughAWonLevel)
{
    DemoTest::DemoSession session("first-hour-totals-at-the-limit");
    MakeDataFolder(session);
    std::ofstream(session.DataFolder() + "/GameInfo.xml")
        << "<GameInfo version=\"1\"><Profiles><Player name=\"Anna\" pieces=\"2147483647\" tiles=\"2147483647\" "
           "numMatches=\"2147483647\" level=\"1\" stage=\"1\" maxLevel=\"1\" maxStage=\"1\" newcomer=\"0\">"
           "<Bonuses/><Hints/><BonusHistory/></Player></Profiles><ActivePlayer name=\"Anna\"/></GameInfo>";
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp);
    DemoTest::WinLevelFromTheMap(session);
    session.WaitFor("the map again", DemoTest::MapIsUp, 20).Do("the totals are still at the limit", [](Driver&) {
        const PlayerInfo& anna = g_GameInfo.getActivePlayer();
        EXPECT_EQ(anna.level, 2) << "the level was won";
        EXPECT_EQ(anna.tiles, 2147483647);
        EXPECT_EQ(anna.numMatches, 2147483647);
        EXPECT_EQ(anna.pieces, 2147483647);
    });
    EXPECT_TRUE(session.Run());
    const std::string saved = ReadFile(session.DataFolder() + "/GameInfo.xml");
    for (const char* total : {" pieces=\"2147483647\"", " tiles=\"2147483647\"", " numMatches=\"2147483647\""})
        EXPECT_NE(saved.find(total), std::string::npos) << total << "\n" << saved;
}

// A data folder the game cannot write (a file stands where its folder belongs, which stops even root):
// the game plays as always, the log's records go to stderr, and the player hears once, not at every save,
// that the profiles are not kept, and once, not at every level's end, that the statistics are not. No Part
// gives a message for it on screen, so the screens stay as they are.
TEST(FirstHourDemo, AnUnwritableDataFolderIsReportedOnceOnStderr)
{
    DemoTest::DemoSession session("first-hour-no-data-folder");
    const std::string& data = session.DataFolder();
    std::ofstream(data.substr(0, data.rfind('/'))) << "not a folder";
    session.CountEveryFrameAsAFullStep();
    TakeTheFirstNewPlayer(session)
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("map is up", DemoTest::MapIsUp);
    // The way back to the map saves the profiles after each level, and the game's end saves them once more.
    for (int level = 0; level < 2; ++level) {
        DemoTest::WinLevelFromTheMap(session);
        session.WaitFor("map again", DemoTest::MapIsUp, 20);
    }

    const std::string captured = session.GameFolder() + "/../stderr.txt";
    session.StderrTo(captured);
    EXPECT_TRUE(session.Run());

    const std::string err = ReadFile(captured);
    EXPECT_NE(err.find("Orvanthe: can't write the log " + data + "/log.htm (Not a directory)"), std::string::npos)
        << err;
    for (const char* record : {"Application start!\n", "Select player : Amber\n", "Application shutdown!\n"})
        EXPECT_NE(err.find(record), std::string::npos) << record << "\n" << err;
    // The profiles were saved three times, a statistics row written at each of the two levels' ends.
    const std::string unsaved[] = {
        "ERROR : Can't save " + data + "/GameInfo.xml (Not a directory); the profiles are not saved\n",
        "ERROR : Can't save " + data + "/Amber.csv (Not a directory); the statistics are not saved\n",
    };
    for (const std::string& report : unsaved) {
        const size_t first = err.find(report);
        EXPECT_NE(first, std::string::npos) << report << "\n" << err;
        EXPECT_EQ(first, err.rfind(report)) << "reported more than once: " << report;
    }
    EXPECT_EQ(err.find("Amber.csv"), err.rfind("Amber.csv")) << "the statistics file named more than once\n" << err;
}

} // namespace
