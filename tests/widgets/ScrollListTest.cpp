/*
 * Tests scrolling at two levels: ScrollModel alone, with its snap positions, steps, timed glide
 * and drag, and ScrollList filled from g_GameInfo's players or from "Achievements.xml" by its
 * Refresh messages. The list tests build a list from kListXml, fill it, then drive mouse, wheel
 * and Update calls and check rows, scroller index and draws. ListItem tests then check single
 * rows: bonus levels, halos, achievements and player rows. The fixture registers the scroller's
 * textures, moves into its own folder so files written there are found, and deletes every player
 * it added, since g_GameInfo outlives each test.
 */
#include "ButtonFixture.h"

#include "profile/GameInfo.h"
#include "profile/PlayerInfo.h"
#include "widgets/EffectsWidget.h"
#include "widgets/ListItem.h"
#include "widgets/ScrollList.h"

#include <unistd.h>

namespace {

using buttontest::ButtonTest;
using GUI::ScrollList;
using GUI::ScrollModel;

// Track from 20 (down arrow top) to 180 (up arrow less the manipulator); 5 rows of 60 visible.
const char* const kListXml =
    R"(<ScrollList name="ListPlayers" type="1"><listViewport x="10" y="100" width="200" height="300"/>)"
    R"(<scrollerPosition x="300" y="100"/><scroller way="200"/><item height="60"/>)"
    R"(<arrowUpPos x="0" y="0"/><arrowDownPos x="0" y="0"/><manipulatorPos x="0" y="0"/>)"
    R"(<background substrate="#ScrSubstrate" border="#ScrBorder"/></ScrollList>)";

// Positions go from the top of the track (index 0, 180 in these tests) down; SetIndex(0) starts
// the model on the first.
ScrollModel Model(std::vector<float> positions)
{
    ScrollModel model;
    model.min = 20.0f;
    model.max = 180.0f;
    model.positions = std::move(positions);
    model.SetIndex(0);
    return model;
}

class ScrollListTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        for (const char* part : {"ScrMan", "ScrUp", "ScrDown"})
            for (const char* look : {"Normal", "Active", "Pressed"})
                AddTexture(std::string("#") + part + look, 20, 20);
        AddTexture("#ScrSubstrate", 30, 300);
        AddTexture("#ScrBorder", 210, 310);
        AddTexture("#PlayersSubstr1", 180, 50);
        AddTexture("#PlayersSubstr2", 180, 50);
        // The folder is saved for TearDown; a failed assertion here stops the test before it can
        // use the wrong folder.
        ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        // Players live in the global g_GameInfo, so each added name is removed or the next test
        // would see it.
        for (const std::string& name : players)
            g_GameInfo.DeletePlayer(name);
        EXPECT_EQ(chdir(oldDir), 0);
        ButtonTest::TearDown();
    }

    void AddPlayers(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Two digits for every name: 3 gives "p03", 12 gives "p12"; the first, "p00", becomes
            // the active player.
            players.push_back("p" + std::string(i < 10 ? "0" : "") + std::to_string(i));
            ASSERT_TRUE(g_GameInfo.AddNewPlayer(players.back()));
        }
        g_GameInfo.setActivePlayer(players.front());
    }

    std::unique_ptr<ScrollList> Players()
    {
        auto list = Make<ScrollList>(kListXml);
        // The list has no rows until this message fills it.
        list->AcceptMessage(Message("RefreshPlayers"));
        return list;
    }

    const ListItemPlayer& Row(const ScrollList& list, int i)
    {
        // A reference dynamic_cast throws std::bad_cast when the row is not a ListItemPlayer; i is
        // not checked against the row count.
        return dynamic_cast<const ListItemPlayer&>(*list.GetItems()[std::size_t(i)]);
    }

    std::vector<std::string> players;
    char oldDir[4096] = {};
};

TEST(ScrollModelTest, StepsStopAtTheEnds)
{
    const struct {
        int start, up, down, index, answer;
    } cases[] = {{0, 1, 0, 1, 1}, {0, 10, 0, 3, 3}, {3, 1, 0, 3, 0}, {2, 0, 1, 1, 1}, {0, 0, 5, 0, 0}, {1, -1, 0, 1, 2}};
    for (const auto& c : cases) {
        ScrollModel model = Model({180, 140, 100, 20});
        model.SetIndex(c.start);
        const int answer = c.up != 0 ? model.StepUp(c.up) : model.StepDown(c.down);
        EXPECT_EQ(model.index, c.index) << c.start << " " << c.up << " " << c.down;
        EXPECT_EQ(answer, c.answer) << c.start << " " << c.up << " " << c.down;
    }
}

TEST(ScrollModelTest, GlidesAndSnapsToTheNearestEarlierPosition)
{
    ScrollModel model = Model({180, 140, 100});
    model.duration = 0.5f;
    // From 180 to 140 in 0.5 s: halfway through, the position is halfway, 160.
    model.StepUp(1);
    model.Update(0.25f);
    EXPECT_FLOAT_EQ(model.current, 160.0f);
    model.Update(0.25f);
    EXPECT_FLOAT_EQ(model.current, 140.0f);
    EXPECT_FALSE(model.moving);

    const struct {
        float at;
        int index;
    } snaps[] = {{175, 0}, {160, 0}, {159, 1}, {120, 1}, {119, 2}, {500, 0}, {-5, 2}};
    for (const auto& s : snaps)
        EXPECT_EQ(model.SnapToItem(s.at), s.index) << s.at;
}

TEST(ScrollModelTest, DragBeyondTheTrackWaitsForTheMouseToComeBack)
{
    ScrollModel model = Model({180, 20});
    model.SetIndex(1);  // at 20
    model.BeginDrag(100);
    // From 20, a move of 150 gives 170.
    model.DragTo(250);  // 150 up: would be 170
    model.Update(0.0f);
    EXPECT_FLOAT_EQ(model.current, 170.0f);
    // The track ends at 180, so the position waits there while the anchor stays at 250.
    model.DragTo(300);  // beyond the top: waits at 180, anchor stays at 250
    model.Update(0.0f);
    EXPECT_FLOAT_EQ(model.current, 180.0f);
    EXPECT_EQ(model.anchor, 250);
    model.DragTo(255);  // back, but not yet past where it reached the top
    model.Update(0.0f);
    EXPECT_FLOAT_EQ(model.current, 180.0f);
    // 240 is 10 below the anchor of 250, giving 180 - 10 = 170.
    model.DragTo(240);
    model.Update(0.0f);
    EXPECT_FLOAT_EQ(model.current, 170.0f);
    // Ending the drag snaps 170 to index 0, so the glide target is 180.
    model.EndDrag();
    model.Update(0.0f);
    EXPECT_FALSE(model.dragging);
    EXPECT_EQ(model.index, 0);
    EXPECT_FLOAT_EQ(model.moveTarget, 180.0f);
}

TEST(ScrollModelTest, EmptyTrackReadsAsTheStart)
{
    ScrollModel model = Model({20});
    // A track with no length reads as 0 instead of dividing by it.
    model.max = model.min;
    EXPECT_FLOAT_EQ(model.GetNormalized(), 0.0f);
}

TEST_F(ScrollListTest, ThreePlayersGetTwoFillerRows)
{
    AddPlayers(3);
    auto list = Players();
    // Three players fill 180 pixels; two empty filler rows make up the five visible rows of 60, so
    // the content is 300 and there is nothing to scroll, only one position.
    ASSERT_EQ(list->GetItems().size(), 5u);
    EXPECT_EQ(list->GetFilledHeight(), 180);
    EXPECT_EQ(list->GetContentHeight(), 300);
    EXPECT_EQ(list->GetCurrentItem(), "p00");
    EXPECT_EQ(list->QueryState(Message("CurrentItem")).getData(), "p00");
    EXPECT_EQ(Row(*list, 0).GetState(), ListItemPlayer::kCurrent);
    EXPECT_EQ(Row(*list, 4).GetName(), "");
    EXPECT_EQ(list->GetScroller().positions.size(), 1u);

    // Rows run from the viewport top (400) down: row i spans y 400-60(i+1) .. 400-60i.
    list->DoubleClick(GamePoint(50, 130));  // row 4, a filler
    list->MouseDown(GamePoint(50, 200));    // row 3, a filler
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Row(*list, 0).GetState(), ListItemPlayer::kCurrent);

    // y 310 lies in row 1 (280 to 340).
    list->DoubleClick(GamePoint(50, 310));  // row 1
    EXPECT_EQ(Posted(), std::vector<std::string>({"Names/DoubleClick"}));
    EXPECT_EQ(Row(*list, 1).GetState(), ListItemPlayer::kCurrent);
    EXPECT_EQ(Row(*list, 0).GetState(), ListItemPlayer::kNormal);
    EXPECT_EQ(LogCount("Profiles"), 1) << "no layer to tell: an error line for the one click on a named row";

    // y 130 is the filler row 4, which never hovers; y 370 is row 0, which shows kHovered now that
    // row 1 is current.
    list->MouseMove(GamePoint(50, 130));
    list->MouseMove(GamePoint(50, 370));
    EXPECT_EQ(Row(*list, 4).GetState(), ListItemPlayer::kNormal);
    EXPECT_EQ(Row(*list, 0).GetState(), ListItemPlayer::kHovered);
}

TEST_F(ScrollListTest, TwentyRowsScrollOneRowPerWheelStep)
{
    AddPlayers(20);
    auto list = Players();
    const auto& positions = list->GetScroller().positions;
    // 20 rows with 5 visible give 20 - 5 + 1 = 16 positions, spread from 180 down to 20.
    ASSERT_EQ(positions.size(), 16u);
    EXPECT_FLOAT_EQ(positions.front(), 180.0f);
    EXPECT_FLOAT_EQ(positions.back(), 20.0f);
    // 1200 pixels of content hang from the viewport top at 400, so their bottom is at 400 - 1200.
    EXPECT_EQ(list->GetContentBase(), 400 - 1200);

    for (int step = 1; step <= 20; ++step) {
        // Each step down the wheel moves one position; the index stops at the last, 15.
        list->MouseWheel(-1);
        EXPECT_EQ(list->GetScroller().index, std::min(step, 15));
    }
    list->Update(0.5f);
    list->Update(0.0f);
    EXPECT_FLOAT_EQ(list->GetScroller().current, 20.0f);
    // After 15 rows of scrolling the base is -800 + 15 * 60 = 100, the viewport's bottom.
    EXPECT_EQ(list->GetContentBase(), 100) << "last row at the viewport bottom";
    list->MouseWheel(1);
    EXPECT_EQ(list->GetScroller().index, 14);

    // A second refill rebuilds the same snap positions.
    const std::vector<float> once = positions;
    list->AcceptMessage(Message("RefreshPlayers"));
    EXPECT_EQ(list->GetScroller().positions, once);
    EXPECT_EQ(list->GetScroller().index, 0);
}

TEST_F(ScrollListTest, ArrowsStepAndRepeatWhileHeld)
{
    AddPlayers(8);
    auto list = Players();
    // Eight players give 8 - 5 + 1 = 4 positions.
    ASSERT_EQ(list->GetScroller().positions.size(), 4u);
    // Scroller at (300, 100): down arrow at y 100, up arrow at 300, manipulator at 100 + 180.
    EXPECT_TRUE(list->MouseDown(GamePoint(305, 105)));
    // A press on the down arrow steps once at once and shows it pressed (2).
    EXPECT_EQ(list->GetDownState(), 2);
    EXPECT_EQ(list->GetScroller().index, 1);
    list->Update(0.05f);
    list->Update(0.06f);
    // Held for 0.11 s in all, the arrow repeats one more step.
    EXPECT_EQ(list->GetScroller().index, 2);
    list->MouseUp(GamePoint(305, 105));
    list->MouseMove(GamePoint(305, 305));
    // After release the mouse moves onto the up arrow: the down arrow goes back to 0 and the up
    // arrow shows hover (1).
    EXPECT_EQ(list->GetDownState(), 0);
    EXPECT_EQ(list->GetUpState(), 1);
    EXPECT_TRUE(list->MouseDown(GamePoint(305, 305)));
    EXPECT_EQ(list->GetScroller().index, 1);
}

TEST_F(ScrollListTest, DrawsOnlyRowsInTheViewportThenTheScroller)
{
    AddPlayers(8);
    auto list = Players();
    recording->Forget();
    list->Draw();
    // Five visible rows of substrates, the border, the substrate and three scroller parts.
    // (The names' font is not loaded here, so the names add no quads.)
    ASSERT_EQ(recording->draws.size(), 5u + 1u + 1u + 3u);
    // Each of the list's own pictures is drawn with itself, not with the last row's.
    const auto& draws = recording->draws;
    // Draws from index 5 on are the border, the substrate and the scroller parts; each must rebind
    // its own texture instead of drawing with the last row's.
    for (std::size_t i = 5; i < draws.size(); ++i)
        EXPECT_NE(draws[i].texture, draws[4].texture) << i;
}

TEST_F(ScrollListTest, AchievementsSkipEditionRowsAndStartAtTheNewOne)
{
    std::string xml = "<Achievements>";
    // Twenty ordinary definitions, then 22 and 43, which the list skips under these settings.
    for (int id = 1; id <= 20; ++id)
        xml += "<a id='" + std::to_string(id) + "' name='n' texture='' condition='1'/>";
    xml += "<a id='22' name='n'/><a id='43' name='n'/></Achievements>";
    WriteFile("Achievements.xml", xml);
    AddPlayers(1);
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // Record 3 in state 2 is the new one the list starts at: index 3, with 20 rows of 60 filling
    // 1200.
    player.achievements.resize(5);  // fewer records than definitions: the rest read as open
    player.achievements[3].state = 2;
    g_GameInfo.Settings().braxMode = "off";

    auto list = Make<ScrollList>(kListXml);
    list->AcceptMessage(Message("RefreshAchievements"));
    EXPECT_EQ(list->GetItems().size(), 20u) << "22 without the mode and 43 without the edition are skipped";
    EXPECT_EQ(list->GetScroller().index, 3);
    EXPECT_EQ(list->GetFilledHeight(), 1200);
    list->Update(0.1f);
    list->Draw();
    // braxMode is a global setting, so it is cleared for later tests.
    g_GameInfo.Settings().braxMode.clear();
}

TEST_F(ScrollListTest, BadInputLeavesAnEmptyHarmlessList)
{
    AddPlayers(2);
    // With no textures every picture lookup fails, among them the scroller's "#ScrManNormal".
    textureHost.textures.clear();
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<ScrollList name='L'/>", "RefreshPlayers"},
        {"<ScrollList name='L'><item height='-5'/><listViewport height='300'/></ScrollList>", "RefreshAchievements"},
        {kListXml, "RefreshAchievements"},  // no "Achievements.xml" here
    };
    for (const auto& c : cases) {
        auto list = Make<ScrollList>(c.xml);
        list->AcceptMessage(Message(c.message));
        list->Update(0.1f);
        list->MouseMove(GamePoint(50, 50));
        // Every call must return without effect, and the list must keep a single scroller
        // position.
        EXPECT_FALSE(list->MouseDown(GamePoint(5000, 5000)));
        list->DoubleClick(GamePoint(0, 0));
        list->MouseWheel(-3);
        list->MouseUp(GamePoint(0, 0));
        list->Draw();
        EXPECT_EQ(list->GetScroller().positions.size(), 1u) << c.xml;
    }
    EXPECT_GE(LogCount("item height"), 2);
    EXPECT_GE(LogCount("ScrManNormal"), 1);
}

TEST_F(ScrollListTest, PlayerRowSelectsItselfThroughTheProfilesLayer)
{
    AddPlayers(3);
    std::string listXml = kListXml;
    // Loaded inside a "Profiles" layer, a click on a player row finds the layer and writes no
    // error line.
    Layer* layer = LoadLayer("<GUI><Layer name='Profiles'><Controls>" + listXml + "</Controls></Layer></GUI>", "Profiles");
    ASSERT_NE(layer, nullptr);
    auto* list = Find<ScrollList>(layer, "ListPlayers");
    ASSERT_NE(list, nullptr);
    list->AcceptMessage(Message("RefreshPlayers"));
    // y 250 lies in row 2 (220 to 280), the row of "p02".
    list->MouseDown(GamePoint(50, 250));  // row 2
    EXPECT_EQ(list->QueryState(Message("CurrentItem")).getData(), "p02");
    // Any query other than "CurrentItem" answers an empty string.
    EXPECT_EQ(list->QueryState(Message("Other")).getData(), "");
    EXPECT_EQ(LogCount("Profiles"), 0);
    // A players refill puts the active player back; the old rows go with it.
    list->AcceptMessage(Message("RefreshPlayers"));
    EXPECT_EQ(list->GetCurrentItem(), "p00");
    list->AcceptMessage(Message("CurrentItem", "p01"));
    // No "Achievements.xml" exists here, so the rows come out empty while the current item set by
    // the message stays.
    list->AcceptMessage(Message("RefreshAchievements"));
    EXPECT_EQ(list->GetCurrentItem(), "p01") << "kept by an achievements refill";
    EXPECT_TRUE(list->GetItems().empty());
}

TEST_F(ScrollListTest, RegisteredUnderItsTag)
{
    // Make finds the ScrollList factory by its XML tag.
    EXPECT_NE(Make<ScrollList>(kListXml), nullptr);
}

class ListItemTest : public ButtonTest {};

TEST_F(ListItemTest, BonusLevelStatesAndBlink)
{
    AddFixedFont();
    // A locked level reacts to neither hover nor click and posts nothing.
    ListItemBonusLevel locked(2, ListItemBonusLevel::kLocked);
    locked.MouseMove(GamePoint(88, 0));
    locked.Click(GamePoint(88, 0));
    EXPECT_EQ(locked.GetState(), ListItemBonusLevel::kLocked);
    EXPECT_TRUE(Posted().empty());

    locked.SetState(ListItemBonusLevel::kUnlocked);
    EXPECT_FALSE(locked.IsOpen());
    // Unlocked but not open, the row has no highlight after 1.5 s; 0.6 s more makes it glow and
    // sets the timer back to 0.
    locked.UpdateBlink(1.5f);
    EXPECT_FALSE(locked.IsHighlighted());
    locked.UpdateBlink(0.6f);
    EXPECT_TRUE(locked.IsHighlighted()) << "glows from the first wrap of the timer";
    EXPECT_FLOAT_EQ(locked.GetTimer(), 0.0f);
    locked.Draw();

    ListItemBonusLevel open(0, ListItemBonusLevel::kOpen);
    const struct {
        GamePoint at;
        int state;
    } moves[] = {{{88, 0}, 1}, {{500, 0}, 0}, {{88, 200}, 0}, {{88, -2}, 1}};
    for (const auto& m : moves) {
        open.MouseMove(m.at);
        EXPECT_EQ(open.GetState(), m.state) << m.at.x << "," << m.at.y;
        open.Draw();
    }
    // A click on an open level posts "StartBL/" and plays "ButtonClick" once.
    open.Click(GamePoint(88, 0));
    EXPECT_EQ(Posted(), std::vector<std::string>({"StartBL/"}));
    EXPECT_EQ(SampleCount("ButtonClick"), 1);
}

// The calendar's halo fades out in 1.5 s, an achievement row's in 2 s.
TEST_F(ListItemTest, HaloTimingsFollowTheirOwner)
{
    const struct {
        CalendarHalo::Timing timing;
        float after;
        int state;
    } cases[] = {{CalendarHalo::Timing{}, 1.6f, CalendarHalo::kOff},
                 {CalendarHalo::Timing{4.0f, 0.7f, 1.0f, 2.0f, 2.0f}, 1.6f, CalendarHalo::kFadingOut},
                 {CalendarHalo::Timing{4.0f, 0.7f, 1.0f, 2.0f, 2.0f}, 2.1f, CalendarHalo::kOff}};
    for (const auto& c : cases) {
        CalendarHalo halo(c.timing);
        halo.SetState(CalendarHalo::kFadingOut);
        halo.Update(c.after);
        EXPECT_EQ(halo.GetState(), c.state) << c.timing.fadeOut << " after " << c.after;
    }
}

TEST_F(ListItemTest, OnlyAchievementFortyThreeWearsTheHalo)
{
    AddTexture("#AchSubstrate", 300, 70);
    AddTexture("#Icon", 41, 33);
    const struct {
        const char* xml;
        int state;
        bool halo;
    } cases[] = {{"<a id='43' texture='#Icon' name='n'/>", 1, true},
                 {"<a id='043' texture='#Icon'/>", 2, true},
                 {"<a id='42' texture='#Icon'/>", 2, false},
                 {"<a id='x43'/>", 0, false},
                 {"<a/>", 1, false}};
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        ListItemAchievement item(*document.RootElement(), c.state);
        EXPECT_EQ(item.HasHalo(), c.halo) << c.xml;
        item.Update(0.5f);
        recording->Forget();
        item.Draw();  // frame, badge, halo and the "not achieved" icon are missing here: skipped
        // At least the substrate is drawn; each missing texture is skipped with a log line,
        // "#AchFrame" among them.
        EXPECT_GE(recording->draws.size(), 1u) << c.xml;
    }
    EXPECT_GE(LogCount("#AchFrame"), 1);
}

TEST_F(ListItemTest, PlayerFillerRowsNeverReact)
{
    AddTexture("#PlayersSubstr1", 180, 50);
    // An empty name makes a filler row: it takes no hover, no click and logs nothing.
    ListItemPlayer filler("", false, false);
    filler.MouseMove(GamePoint(10, 10));
    filler.Click(GamePoint(10, 10));
    EXPECT_EQ(filler.GetState(), ListItemPlayer::kNormal);
    EXPECT_EQ(LogCount("Profiles"), 0);
    filler.Draw();

    ListItemPlayer missing("ann", true, false);  // no "#PlayersSubstr2": never hit, drawn without it
    missing.MouseMove(GamePoint(10, 10));
    EXPECT_EQ(missing.GetState(), ListItemPlayer::kNormal);
    missing.Draw();
}

} // namespace
