// The world-map screen on the recording device: construction from its files, the script's messages,
// level choice by mouse, the flag's controllers and the progress a won or lost level leaves on it.
#include "MapFixture.h"

#include "gui/ControllerManager.h"
#include "gui/MessageQueue.h"
#include "map/Map.h"
#include "map/MapControllers.h"
#include "profile/AchievementPopups.h"

#include <cmath>

namespace maptest {
namespace {

// Builds Map::Map objects from inline XML on the recording device and drives them with messages,
// mouse events and the global controller manager; the message queue and developer mode are reset
// around each test.
class MapScreen : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // Challenges open after stage 1, level 3, a point the mouse tests rely on.
        WriteFile("challengeOpening_settings.xml", R"(<challengeOpening><ChallengeOpenAfter stage="1" level="3"/>
            </challengeOpening>)");
        g_GameInfo.LoadChallengeOpening();
        g_MessageQueue.Clear();
        // Developer keys stay off unless a test turns them on.
        g_GameInfo.devMode = false;
    }
    void TearDown() override
    {
        // Controllers the map started are deleted before the map itself is released.
        g_ControllerManager.DeleteAll();
        map.reset();
        g_MessageQueue.Clear();
        g_GameInfo.devMode = false;
        MapTest::TearDown();
    }

    Map::Map& Make(const std::string& items = "")
    {
        TiXmlDocument document;
        // The items are wrapped in a Map element; a second call destroys the earlier map held by
        // the fixture.
        document.Parse(("<Map name=\"Map\"><Items>" + items + "</Items></Map>").c_str());
        map = std::make_unique<Map::Map>("Map", *document.RootElement());
        return *map;
    }
    // The level point of the fixture's table: 1-based stage and level.
    static GamePoint Point(int stage, int level, int dx = 0, int dy = 0)
    {
        // For stage 2, level 3: x = 100 + 20 = 120 and y = 50 + 40 = 90.
        return GamePoint{100 * (stage - 1) + 10 * (level - 1) + dx, 50 + 20 * (level - 1) + dy};
    }
    // Runs the controllers as the main loop does, frame by frame.
    static void RunControllers(float seconds, float frame = 0.05f)
    {
        // The 1e-4 margin keeps rounding in the float sum from adding a frame: 0.5 s at 0.05 s is
        // 10 frames.
        for (float t = 0.0f; t < seconds - 1e-4f; t += frame) {
            g_ControllerManager.AcceptIfDirty();
            g_ControllerManager.Update(frame);
        }
        g_ControllerManager.AcceptIfDirty();
    }
    static std::vector<std::string> Posted()
    {
        std::vector<std::string> names;
        Message message;
        // Drains the queue, so each call sees only messages posted since the previous one.
        while (g_MessageQueue.PopFront(message))
            names.push_back(message.getPublisher());
        return names;
    }

    std::unique_ptr<Map::Map> map;
};

TEST_F(MapScreen, ConstructionReadsTheSettingsTheDescriptionsAndPlacesTheFlag)
{
    // A settings file holding only a tutorial entry; the map reads stage 4, level 2 from it.
    WriteFile("challengeOpening_settings.xml", R"(<challengeOpening><ChallengeTutorial stage="4" level="2"/></challengeOpening>)");
    WriteFile("levelTexts.xml", R"(<levelTexts><text id="Italy_2_1"><string font="text">12</string></text>
        <text id="WildWest_1_16"><string font="text">16</string></text></levelTexts>)");
    Player().maxStage = 2;
    Player().maxLevel = 3;
    InstallFormattedTextBlocks();
    // Three items: one with no attributes, one of the unknown type volcano and one border.
    Map::Map& m = Make(R"(<item textureId="x"/><item><attributes type="volcano"/></item>
        <item textureId="#Frame"><attributes type="border"/><pos x="3" y="580"/></item>)");
    EXPECT_TRUE(m._loaded);
    EXPECT_EQ(m._challengeTutorialStage, 4);
    EXPECT_EQ(m._challengeTutorialLevel, 2);
    // Arguments are a 0-based stage and level: (1, 0) is the text "Italy_2_1".
    ASSERT_NE(m.LevelText(1, 0), nullptr);
    EXPECT_EQ(m.LevelText(1, 0)->GetLineText(0), "12");
    EXPECT_EQ(m.LevelText(0, 1), nullptr);
    // The file's "WildWest_1_16" would be stage 0, level 15.
    EXPECT_EQ(m.LevelText(0, 15), nullptr) << "no slot for a sixteenth level";
    // Point(2, 3) is (120, 90), the newest level of this progress.
    EXPECT_EQ(m._flagPos, Point(2, 3)) << "the flag stands on the newest level";
    ASSERT_EQ(m._items._borders.size(), 1u) << "items of no or an unknown type are skipped, the rest load";
    EXPECT_EQ(m._items._borders[0].y, 580);
    EXPECT_EQ(m.GetRect(), (IntRect{0, 0, 800, 600}));
    RunControllers(0.5f);
    // The flag's clock follows controller time: ten frames of 0.05 s.
    EXPECT_NEAR(m._flagTime, 0.5f, 0.01f);
}

TEST_F(MapScreen, WithoutTheSettingsFileTheMapStaysEmpty)
{
    // Without the settings file the map is not loaded and keeps these starting values for the flag
    // and the tutorial.
    unlink("challengeOpening_settings.xml");
    Map::Map& m = Make(R"(<item textureId="#Frame"><attributes type="border"/><pos x="3" y="580"/></item>)");
    EXPECT_FALSE(m._loaded);
    EXPECT_TRUE(m._items._borders.empty());
    EXPECT_EQ(m._flagPos, GamePoint(320, 50));
    EXPECT_EQ(m._challengeTutorialStage, 3);
    EXPECT_EQ(m._challengeTutorialLevel, 1);
}

TEST_F(MapScreen, TheArtefactTipStartsOnlyWhenNothingElseShows)
{
    struct Case {
        int maxStage, maxLevel, tutorial;
        bool bonusHint, starts;
        const char* what;
    };
    // Each row sets progress, tutorial state and the bonus hint. Only the first two rows start the
    // tip: country 2 from level 2, with tutorial state 0 or 4 and no hint.
    const Case cases[] = {
        {2, 2, 0, false, true, "second country, no tutorial"},
        {2, 2, 4, false, true, "tutorial ended"},
        {1, 5, 0, false, false, "still in the first country"},
        {2, 1, 0, false, false, "first level of the country"},
        {2, 2, 2, false, false, "tutorial window closed"},
        {2, 2, 0, true, false, "bonus-levels hint showing"},
    };
    for (const Case& c : cases) {
        Map::Map& m = Make();
        Player().maxStage = c.maxStage;
        Player().maxLevel = c.maxLevel;
        Player().isShownChallengeTip = c.tutorial;
        Player().needShowArtefactTip = true;
        m._items._bonusLevelsHint.Show(c.bonusHint);
        m.AcceptMessage(Message("ShowArtefactTip"));
        EXPECT_EQ(m._artefactTipShown, c.starts) << c.what;
        // The request is cleared only when the tip actually starts, so a blocked tip stays
        // pending.
        EXPECT_EQ(Player().needShowArtefactTip, !c.starts) << c.what;
        // This case's controllers are dropped before Make replaces the map.
        g_ControllerManager.DeleteAll();
    }
}

TEST_F(MapScreen, MessagesOfTicketsBonusesFocusAndDeveloperKeys)
{
    Map::Map& m = Make();
    struct Tickets {
        int stage, level;
        bool pending;
    };
    Player().maxStage = 3;
    Player().maxLevel = 5;
    // With progress at 3.5, the refresh is held back for the newest level 3.5 and for 4.1 beyond
    // it, and runs at once for the older 3.4 and 2.9.
    for (const Tickets& t : {Tickets{3, 4, false}, Tickets{3, 5, true}, Tickets{4, 1, true}, Tickets{2, 9, false}}) {
        Player().stage = t.stage;
        Player().level = t.level;
        m.AcceptMessage(Message("NeedUpdateTickets"));
        EXPECT_EQ(m._ticketsPending, t.pending) << t.stage << "." << t.level;
    }

    // A value of 1 asks for a modal window instead of the restoring sequence; 0 starts the
    // sequence.
    m.AcceptMessage(Message("countingBonuses", 1));
    EXPECT_EQ(Posted(), std::vector<std::string>{"ShowModalWindow"});
    EXPECT_TRUE(m._items._bonusRestoring.Flyers().empty()) << "the restoring sequence does not start";
    m.AcceptMessage(Message("countingBonuses", 0));
    EXPECT_FALSE(m._items._bonusRestoring.Flyers().empty());

    m.AcceptMessage(Message("audioFocus", 0));
    EXPECT_FALSE(m._audioFocus);
    m.AcceptMessage(Message("InitAboutText"));
    EXPECT_TRUE(m._audioFocus) << "opening the map takes the focus back";

    // Key 222 shows the artefact tip, and keys 87 and 188 post a modal window and the challenge
    // tutorial, all only in developer mode.
    m.AcceptMessage(Message("KeyPress", 222));
    EXPECT_FALSE(m._artefactTipShown) << "developer keys need devMode";
    g_GameInfo.devMode = true;
    m.AcceptMessage(Message("KeyPress", 222));
    EXPECT_TRUE(m._artefactTipShown);
    m.AcceptMessage(Message("KeyPress", 87));
    m.AcceptMessage(Message("KeyPress", 188));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"ShowModalWindow", "ChallengeTutorial"}));
    m.AcceptMessage(Message("HideArtefactTip"));
    EXPECT_FALSE(m._artefactTipShown);
    m.AcceptMessage(Message("videoExpanded"));
    // After videoExpanded the recorded draws are forgotten, so only this Draw is checked.
    recording->Forget();
    m.Draw();
    EXPECT_TRUE(recording->draws.empty()) << "nothing drawn under an expanded video";
}

TEST_F(MapScreen, InitAboutTextWithoutTicketsLeavesTheTicketsAlone)
{
    Map::Map& m = Make(R"(<item textureId="#T"><attributes type="ticket" tag="america" effect="" sound=""/>
        <pos x="1" y="1"/><hole x="0" y="0"/></item>)");
    // With "noTickets" the first ticket keeps state 0; the plain message unfolds it to 1.
    m.AcceptMessage(Message("InitAboutText", "noTickets"));
    EXPECT_EQ(m._items._levelMap.Tickets().at(0).state, 0);
    m.AcceptMessage(Message("InitAboutText"));
    EXPECT_EQ(m._items._levelMap.Tickets().at(0).state, 1) << "a new player's first ticket unfolds";
}

TEST_F(MapScreen, LevelPointsAreHitWithinTenPixelsUpToTheNewestLevel)
{
    Map::Map& m = Make();
    Player().maxStage = 1;
    Player().maxLevel = 3;
    Player().stage = 1;
    Player().level = 3;
    Player().levelNotComp = true;

    // Point(1, 4) is level 4 while the newest is 3.
    m.MouseDown(Point(1, 4));
    EXPECT_EQ(Player().level, 3) << "a level beyond the newest is not reachable";
    // A hit needs a distance below 10 pixels: 10 straight down misses and 9 to the side hits.
    m.MouseDown(Point(1, 1, 0, 10));
    EXPECT_EQ(Player().level, 3) << "10 pixels away is a miss";
    m.MouseDown(Point(1, 1, 9, 0));
    EXPECT_EQ(Player().level, 1) << "9 pixels away is a hit";
    EXPECT_FALSE(Player().levelNotComp) << "another level was chosen";
    EXPECT_TRUE(Posted().empty()) << "the challenges open after level 3: an older level starts nothing yet";

    // Raising the newest level to 4 passes the opening point of stage 1, level 3, so clicking an
    // older level posts startDoneLvl with a 1-based stage and level.
    Player().maxLevel = 4;
    m.MouseDown(Point(1, 2));
    Message message;
    ASSERT_TRUE(g_MessageQueue.PopFront(message));
    EXPECT_EQ(message.getPublisher(), "startDoneLvl");
    EXPECT_EQ(message.getVariables().getInt("curStg"), 1);
    EXPECT_EQ(message.getVariables().getInt("curLvl"), 2);
    m.MouseDown(Point(1, 4));
    EXPECT_EQ(Player().level, 4);
    EXPECT_TRUE(Posted().empty()) << "the newest level is selected and nothing is posted";

    // From the second cycle on, the flag jumps to a clicked level instead of hopping.
    Player().cycle = 2;
    m.MouseDown(Point(1, 2));
    EXPECT_EQ(m._flagPos, Point(1, 2)) << "later cycles move the flag at once";
    EXPECT_EQ(Posted(), std::vector<std::string>{"startDoneLvl"});

    // With the mouse blocked the click is ignored, and level 2 stays selected.
    m._mouseAllowed = false;
    m.MouseDown(Point(1, 1));
    EXPECT_EQ(Player().level, 2) << "clicks are blocked";
}

TEST_F(MapScreen, HoveringALevelShowsItsTooltipAfterADelay)
{
    Player().maxLevel = 2;
    Map::Map& m = Make();
    // Hover indices are 0-based: Point(1, 2) is stage 0, level 1.
    m.MouseMove(Point(1, 2));
    EXPECT_EQ(m._hoverStage, 0);
    EXPECT_EQ(m._hoverLevel, 1);
    m.MouseMove(Point(1, 3));
    EXPECT_EQ(m._hoverLevel, -1) << "a level not reached has no tooltip";
    m.MouseMove(Point(1, 1));
    // Moving to another level restarts the tooltip's delay.
    EXPECT_EQ(m._hoverTime, 0.0f);
    recording->Forget();
    m.Draw();
    // Drawing passes the hovered level to the route points as the highlight.
    EXPECT_EQ(m._items._routePoints.GetHighlightLevel(), 0);
}

TEST_F(MapScreen, WhileTheChallengeTutorialShowsTheFirstCountryKeepsItsPointsUnlit)
{
    struct Case {
        int tutorial, stage, level, highlightCountry, highlightLevel;
    };
    // Columns: tutorial state, hovered 1-based stage and level, and expected 0-based highlight.
    // Only state 2 with a level in country 1 leaves nothing lit.
    const Case cases[] = {
        {0, 1, 2, 0, 1},
        {2, 1, 2, -1, -1}, // the tutorial's own country: nothing lit
        {2, 2, 1, 1, 0},
        {1, 1, 2, 0, 1},
    };
    for (const Case& c : cases) {
        Player().maxStage = 2;
        Player().maxLevel = 3;
        Player().isShownChallengeTip = c.tutorial;
        Map::Map& m = Make();
        m.MouseMove(Point(c.stage, c.level));
        m.Draw();
        EXPECT_EQ(m._items._routePoints.GetHighlightCountry(), c.highlightCountry) << c.tutorial << " " << c.stage;
        EXPECT_EQ(m._items._routePoints.GetHighlightLevel(), c.highlightLevel) << c.tutorial << " " << c.stage;
    }
}

TEST_F(MapScreen, MoveFlagHopsToTheNewestLevelOrPlacesItWhenClose)
{
    Map::Map& m = Make();
    Player().maxLevel = 2;
    // An offset of (3, 2), about 3.6 pixels, is under the distance of 5 that places the flag
    // without a hop.
    m._flagPos = Point(1, 2, 3, 2);
    m.AcceptMessage(Message("MoveFlag"));
    EXPECT_EQ(m._flagPos, Point(1, 2));
    EXPECT_FALSE(m._flagMoving) << "within 5 the flag is placed, no hop";
    RunControllers(0.05f);
    // Only the map's own clock controller remains, so no mover was started.
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 1u) << "only the map's clock work";

    Player().maxLevel = 3;
    Player().level = 3;
    // Level 3 is the newest, so the ticket refresh is held back until the flag lands.
    m.AcceptMessage(Message("NeedUpdateTickets"));
    m.AcceptMessage(Message("MoveFlag"));
    EXPECT_TRUE(m._flagMoving);
    EXPECT_EQ(Samples("MapWaypoint"), 1);
    RunControllers(0.5f);
    // Half-way between Point(1, 2) = (10, 70) and Point(1, 3) = (20, 90) is (15, 80); at this
    // moment y is expected to be 10 more.
    const GamePoint middle = Point(1, 2, 5, 10);
    EXPECT_LE(std::abs(m._flagPos.x - middle.x), 1);
    EXPECT_LE(std::abs(m._flagPos.y - (middle.y + 10)), 1) << "half-way the hop is 10 high";
    // 1.1 s in all outlasts the hop.
    RunControllers(0.6f);
    EXPECT_FALSE(m._flagMoving);
    EXPECT_EQ(m._flagPos, Point(1, 3));
    EXPECT_FALSE(m._ticketsPending) << "the held-back ticket refresh ran when the flag landed";
    EXPECT_TRUE(m._newAchBlink);
    // The waypoint sound played at the start of the hop and again on landing.
    EXPECT_EQ(Samples("MapWaypoint"), 2);
}

TEST_F(MapScreen, AFlagStoppedByTheMapStillLandsOnTheCurrentLevel)
{
    Map::Map& m = Make();
    Player().maxLevel = 3;
    Player().stage = 1;
    Player().level = 3;
    m._flagPos = Point(1, 1);
    m.AcceptMessage(Message("MoveFlag"));
    RunControllers(0.1f);
    // Clears the flag's moving state part-way through the hop.
    m._flagMoving = false;
    RunControllers(0.1f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 1u) << "the mover ended";
    EXPECT_EQ(m._flagPos, Point(1, 3));
}

TEST_F(MapScreen, TheChallengeTutorialStartsAfterItsDelayOnTheTriggerLevel)
{
    Map::Map& m = Make();
    Player().maxStage = 3;
    Player().maxLevel = 1;
    // The flag already stands on the target, so MoveFlag places it, sets tutorial state 1 and
    // starts the delay.
    m._flagPos = m.TargetPoint();
    m.AcceptMessage(Message("MoveFlag"));
    EXPECT_EQ(Player().isShownChallengeTip, 1);
    EXPECT_TRUE(m._delayActive);
    // After 2.9 s nothing is posted; three more frames, 3.2 s in all, post the tutorial, so the
    // delay ends between the two.
    for (int i = 0; i < 29; ++i)
        m.Update(0.1f);
    EXPECT_TRUE(Posted().empty());
    for (int i = 0; i < 3; ++i)
        m.Update(0.1f);
    EXPECT_EQ(Posted(), std::vector<std::string>{"ChallengeTutorial"});
    EXPECT_FALSE(m._mouseAllowed);
    // The mouse stays blocked until allowMouseProcessed arrives.
    m.AcceptMessage(Message("allowMouseProcessed"));
    EXPECT_TRUE(m._mouseAllowed);
    // Closing the tutorial's window sets state 2 and shows the challenge hint.
    m.AcceptMessage(Message("ModalTutClosed"));
    EXPECT_EQ(Player().isShownChallengeTip, 2);
    EXPECT_TRUE(m._items._challengeHint.IsVisible());
}

// After the tutorial's window was closed, the flag placed anew with the first level selected glides the
// hint's arrow to the Play corner in 1.3 s, and once it stands there shows it there again, without text;
// with another level selected the hint goes. In the other states of the tutorial the hint is left alone.
TEST_F(MapScreen, InitFlagPosAfterTheTutorialsWindowGlidesResetsOrHidesItsHint)
{
    Map::Map& m = Make();
    Map::MapHint& hint = m._items._challengeHint;
    // A later journey, whose flag stands on the level selected.
    Player().cycle = 2;
    Player().maxStage = 3;
    Player().maxLevel = 1;
    Player().stage = Player().level = 1;
    // Closing the window puts the hint's arrow at (300, 85) and sets tutorial state 2 for the
    // checks that follow.
    m.AcceptMessage(Message("ModalTutClosed"));
    ASSERT_EQ(hint.GetArrow(), (GamePoint{300, 85}));

    m.AcceptMessage(Message("InitFlagPos"));
    EXPECT_TRUE(hint.IsMoving());
    // 12 frames of 0.1 s are 1.2 s; one more of 0.15 s makes 1.35 s, past the 1.3 s glide.
    for (int i = 0; i < 12; ++i)
        hint.Update(0.1f);
    EXPECT_TRUE(hint.IsMoving()) << "1.2 s of 1.3";
    EXPECT_NE(hint.GetArrow(), (GamePoint{670, 80}));
    hint.Update(0.15f);
    EXPECT_FALSE(hint.IsMoving());
    EXPECT_EQ(hint.GetArrow(), (GamePoint{670, 80}));
    EXPECT_EQ(hint.GetTextId(), "ChallengeTutorial1") << "the glide keeps the text";

    // The arrow now already stands at the Play corner, so placing the flag again shows the hint at
    // once.
    m.AcceptMessage(Message("InitFlagPos"));
    EXPECT_TRUE(hint.IsVisible());
    EXPECT_FALSE(hint.IsMoving());
    EXPECT_EQ(hint.GetPoint(), (GamePoint{700, 50}));
    EXPECT_EQ(hint.GetArrow(), (GamePoint{670, 80}));
    EXPECT_EQ(hint.GetTextId(), "");

    Player().level = 2;
    m.AcceptMessage(Message("InitFlagPos"));
    EXPECT_FALSE(hint.IsVisible());
    EXPECT_EQ(m._flagPos, Point(1, 2)) << "the flag stands on the level selected";

    // Once the first level's choice has opened (state 3), the flag placed anew leaves the hint as it is.
    Player().level = 1;
    // State 3 is set directly, and the hint is shown by hand to see that nothing hides or moves
    // it.
    Player().isShownChallengeTip = 3;
    hint.Show(true);
    m.AcceptMessage(Message("InitFlagPos"));
    EXPECT_TRUE(hint.IsVisible());
    EXPECT_FALSE(hint.IsMoving());
}

// The tutorial's last hint belongs to the collector's edition: it asks for its window and points at the
// bonus button; the standard edition does nothing.
TEST_F(MapScreen, TheTutorialsLastHintIsTheCollectorsEditions)
{
    Map::Map& m = Make();
    const Map::MapHint& hint = m._items._challengeHint;
    m.AcceptMessage(Message("initChallengeTutLast"));
    // With the collectors flag off, nothing is posted or shown.
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(hint.IsVisible());

    g_GameInfo.Settings().collectors = true;
    m.AcceptMessage(Message("initChallengeTutLast"));
    // The flag is switched back off straight after the message so the global setting cannot reach
    // later tests.
    g_GameInfo.Settings().collectors = false;
    EXPECT_EQ(Posted(), std::vector<std::string>{"ChallengeTutorialLast"});
    EXPECT_TRUE(hint.IsVisible());
    EXPECT_EQ(hint.GetPoint(), (GamePoint{560, 210}));
    EXPECT_EQ(hint.GetArrow(), (GamePoint{127, 545}));
    EXPECT_EQ(hint.GetTextId(), "");
    EXPECT_EQ(hint.GetDelay(), 0.0f);
}

// A won level moves the profile on and the map after it; a lost one leaves both where they were.
TEST_F(MapScreen, AWonLevelOpensTheNextPointALostOneChangesNothing)
{
    Map::Map& m = Make(R"(<item textureId="#Dot"><attributes type="routepoint" country="WildWest" lvl="1"/><pos x="1" y="1"/></item>
        <item textureId="#Dot"><attributes type="routepoint" country="WildWest" lvl="2"/><pos x="2" y="2"/></item>)");
    AddTexture("#Dot", 4, 4);
    // Replays the messages of a return to the map, then gives the controllers 1.5 s so any flag
    // hop has ended.
    auto back = [&] {
        m.AcceptMessage(Message("InitAboutText", "noTickets"));
        m.AcceptMessage(Message("NeedUpdateTickets"));
        m.AcceptMessage(Message("EnableFlagMover"));
        m.AcceptMessage(Message("MoveFlag"));
        RunControllers(1.5f);
    };
    m.AcceptMessage(Message("InitAboutText"));
    // The second point starts in state 0 while only level 1 is reached.
    EXPECT_EQ(m._items._routePoints.Country(0).points[1].state, 0);

    back(); // lost: the profile did not move
    EXPECT_EQ(Player().maxLevel, 1);
    EXPECT_EQ(m._flagPos, Point(1, 1));
    EXPECT_EQ(m._items._routePoints.Country(0).points[1].state, 0);

    // CompleteLevel raises maxLevel from 1 to 2.
    g_GameInfo.CompleteLevel(); // won
    EXPECT_EQ(Player().maxLevel, 2);
    back();
    EXPECT_EQ(m._flagPos, Point(1, 2));
    EXPECT_EQ(Player().level, 2) << "the next level is selected";
    EXPECT_EQ(m._items._routePoints.Country(0).points[1].state, 2);
}

// Winning a country's last challenge completes that country's achievement (position 32 + country) and no
// other; a country without levels, as in a campaign of fewer than eight countries, has no challenges and
// earns nothing, so the achievement of every challenge waits for the countries that have them.
TEST_F(MapScreen, ChallengeAchievementsGoToTheCountriesWhoseChallengesAreAllWon)
{
    std::string definitions = "<Achievements>";
    // 43 achievements with ids 1 to 43, all of which the new player must hold.
    for (int id = 1; id <= 43; ++id)
        definitions += "<Achievement id=\"" + std::to_string(id) + "\" condition=\"1\" type=\"0\"/>";
    WriteFile("Achievements.xml", definitions + "</Achievements>");
    struct Case {
        std::vector<int> levels;  // per country, 0 for a country without levels
        std::vector<int> wonCountries;
        std::vector<int> completedIds;
    };
    // Rows give levels per country, the countries whose challenges are all won, and the expected
    // ids. Country n gives id 33 + n, and 42 comes only when every country with levels is won, as
    // in the fourth and sixth rows.
    const Case cases[] = {
        {{3, 3, 3, 0, 0, 0, 0, 0}, {}, {}},
        {{3, 3, 3, 0, 0, 0, 0, 0}, {1}, {34}},
        {{3, 3, 3, 0, 0, 0, 0, 0}, {2}, {35}},
        {{3, 3, 3, 0, 0, 0, 0, 0}, {1, 2, 3}, {34, 35, 36, 42}},
        {{6, 8, 12, 12, 12, 12, 12, 12}, {5}, {38}},
        {{6, 8, 12, 12, 12, 12, 12, 12}, {1, 2, 3, 4, 5, 6, 7, 8}, {34, 35, 36, 37, 38, 39, 40, 41, 42}},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        std::string table = "<LevelMap>";
        for (int s = 0; s < 8; ++s) {
            table += std::string("<Stage name=\"") + kCountries[s] + "\" x_t=\"1\" y_t=\"2\">";
            for (int l = 0; l < c.levels[size_t(s)]; ++l)
                table += "<Level name=\"lvl_" + std::to_string(s + 1) + "." + std::to_string(l + 1) + "\" x=\"0\" y=\"0\"/>";
            table += "</Stage>";
        }
        // A Bonus stage without levels follows the eight countries; LoadLevelMap reads the table
        // again for each case.
        WriteFile("LevelMap.xml", table + "<Stage name=\"Bonus\" x_t=\"0\" y_t=\"0\"/></LevelMap>");
        g_GameInfo.LoadLevelMap();
        // A new player for each case starts with no challenges won and no achievements done.
        g_GameInfo.DeletePlayer("tester");
        ASSERT_TRUE(g_GameInfo.AddNewPlayer("tester"));
        g_GameInfo.setActivePlayer("tester");
        ASSERT_EQ(Player().achievements.size(), 43u);
        for (int country : c.wonCountries)
            for (int l = 1; l <= c.levels[size_t(country - 1)]; ++l)
                Player().challenges.at(size_t(g_GameInfo.getLevelNumber(country, l) - 1)) = 2;
        g_AchievementPopups.Clear();
        Map::Map& m = Make();
        m.AcceptMessage(Message("CheckChallengeAch"));
        // One Update follows the check before the results are read.
        m.Update(0.01f);
        std::vector<int> completed;
        for (const Achievement& achievement : Player().achievements)
            if (achievement.state == 2)
                completed.push_back(achievement.id);
        EXPECT_EQ(completed, c.completedIds) << "countries won: " << c.wonCountries.size();
        // Each completed achievement queues one popup.
        EXPECT_EQ(g_AchievementPopups.Queue().size(), c.completedIds.size());
    }
    g_AchievementPopups.Clear();
}

TEST_F(MapScreen, DestroyingACountryWalksTheFlagBackWithBursts)
{
    Map::Map& m = Make();
    Player().maxStage = 2;
    Player().maxLevel = 5;
    m.AcceptMessage(Message("DestroyCountryProgress"));
    // At 2.9 s the walk-back controllers are still running; 0.2 s more ends them.
    RunControllers(2.9f);
    EXPECT_FALSE(g_ControllerManager.AllFinished("DestroyCountryProgress"));
    RunControllers(0.2f);
    EXPECT_TRUE(g_ControllerManager.AllFinished("DestroyCountryProgress"));
    std::vector<GamePoint> bursts;
    for (IEffect* effect : m.GetEffects()->Effects())
        bursts.push_back(GamePoint{int(Particles(effect).posX), int(Particles(effect).posY)});
    // Bursts come from level 5 down to level 2 in that order, and the flag ends on level 1.
    EXPECT_EQ(bursts, (std::vector<GamePoint>{Point(2, 5), Point(2, 4), Point(2, 3), Point(2, 2)}));
    EXPECT_EQ(m._flagPos, Point(2, 1));
    EXPECT_TRUE(m._scratchPoints.empty());
    EXPECT_EQ(Player().maxLevel, 1) << "the country's progress is erased";
}

TEST_F(MapScreen, TheCycleEndsWithABurstOverEveryPointButTheFirst)
{
    Map::Map& m = Make();
    Player().maxStage = 8;
    Player().maxLevel = 12;
    Player().win = true;
    // The message clears the win flag and plays its sound once.
    m.AcceptMessage(Message("Kestrune"));
    EXPECT_FALSE(Player().win);
    EXPECT_EQ(Samples("Kestrune"), 1);
    int points = 0;
    for (int levels : kLevels)
        points += levels;
    // last is the time of the final burst; the run stops 0.04 s before it, with one burst still
    // missing, and then 0.04 s after it, when every point but the first has burst.
    const float last = 1.0f + 0.08f * float(points - 1);
    // Frames of 0.02 s keep each check 0.04 s away from the burst time.
    RunControllers(last - 0.04f, 0.02f);
    EXPECT_EQ(int(m.GetEffects()->Size()), points - 2);
    RunControllers(0.08f, 0.02f);
    EXPECT_EQ(int(m.GetEffects()->Size()), points - 1) << "the first point never bursts";
    EXPECT_FALSE(g_ControllerManager.AllFinished("CycleFinishing"));
    // One more second ends the cycle's controllers, and the progress is then erased.
    RunControllers(1.0f);
    EXPECT_TRUE(g_ControllerManager.AllFinished("CycleFinishing"));
    EXPECT_EQ(Player().maxStage, 1) << "all progress is erased";
}

} // namespace
} // namespace maptest
