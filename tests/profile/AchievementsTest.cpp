/*
 * Checks achievement progress and resets, seen flags, the loading of achievement and idol
 * definitions, and the pop-up queue with its timing, sound and clicks. AchievementsTest cases work
 * on a bare Achievement, a local GameInfo store or the global g_GameInfo. They read the global
 * g_AchievementPopups queue to count the pop-ups that a completion raised. PopupTest installs a
 * SampleRecorder as the profile host in SetUp and removes it in TearDown, so every sample a pop-up
 * plays is recorded, and it drives pop-ups in fixed 0.05 s steps.
 */
#include "ProfileFixture.h"

#include "gui/TextBlock.h"
#include "profile/ProfileHost.h"

#include <cmath>

namespace {

class AchievementsTest : public ProfileTest {};

TEST_F(AchievementsTest, ProgressCompletesOnceAndQueuesOnePopup)
{
    // Each row gives the starting state, progress and condition, the amounts added in order, and
    // the expected state, progress and pop-up count. Only state 0 moves, and it goes to 2 on
    // completion. For example, 8 plus 1 and 1 reaches 10, and the later amounts leave progress at
    // 10 with a single pop-up.
    struct Case {
        const char* what;
        int state, progress, condition;
        std::vector<int> amounts;
        int stateAfter, progressAfter;
        size_t popups;
    } cases[] = {
        {"a negative amount completes at once", 0, 5, 10, {-1}, 2, 4, 1},
        {"two steps reach the condition", 0, 8, 10, {1, 1, 1, 1}, 2, 10, 1},
        {"condition 0 completes on adding 0", 0, 0, 0, {0}, 2, 0, 1},
        {"completed records do not change", 1, 3, 10, {20, -1}, 1, 3, 0},
        {"new records do not change", 2, 3, 10, {20}, 2, 3, 0},
        {"below the condition", 0, 0, 10, {3, 3}, 0, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The queue is global, so it is emptied for each row to count only that row's pop-ups.
        g_AchievementPopups.Clear();
        Achievement a;
        a.id = 7;
        a.state = c.state;
        a.progress = c.progress;
        a.condition = c.condition;
        for (int amount : c.amounts)
            a.AddProgress(amount);
        EXPECT_EQ(a.state, c.stateAfter);
        EXPECT_EQ(a.progress, c.progressAfter);
        EXPECT_EQ(g_AchievementPopups.Queue().size(), c.popups);
    }
}

TEST_F(AchievementsTest, ResetsByTypeAndSeenFlags)
{
    GameInfo store;
    store.LoadGameState();
    store.AddNewPlayer("A");
    auto& list = store.getActivePlayer().achievements;
    for (int i = 0; i < 4; ++i) {  // types 1, 2, 3, 0
        list[i].progress = 3;
        list[i].state = i % 3;
    }
    // The expectations show this reset clearing progress on entries 1 and 2, while entries 0 and 3
    // keep their 3.
    store.ResetAchievementsForType(2);
    EXPECT_EQ(list[0].progress, 3);
    EXPECT_EQ(list[1].progress, 0);
    EXPECT_EQ(list[2].progress, 0);
    EXPECT_EQ(list[3].progress, 3);
    EXPECT_EQ(list[2].state, 2) << "a reset never touches the state";
    EXPECT_EQ(list[0].ResetProgressForType(3), 1);

    // SetAchNotNew, IncAch and AddAch act on the global store's active player, so this part loads
    // g_GameInfo and adds a player, which is deleted at the end.
    g_GameInfo.LoadGameState();
    g_GameInfo.AddNewPlayer("Global");
    auto& global = g_GameInfo.getActivePlayer().achievements;
    global[0].state = 2;
    global[1].state = 1;
    // State 2 becomes 1, while states 1 and 0 stay as they were.
    SetAchNotNew();
    EXPECT_EQ(global[0].state, 1);
    EXPECT_EQ(global[1].state, 1);
    EXPECT_EQ(global[2].state, 0);

    // Entry 2 goes from state 0 to completed state 2 and queues one pop-up.
    IncAch(3);
    EXPECT_EQ(global[2].state, 2);
    EXPECT_EQ(g_AchievementPopups.Queue().size(), 1u);
    // Entry 31 is already at state 1; AddAch still queues a pop-up, making two.
    global[31].state = 1;
    AddAch();
    EXPECT_EQ(global[31].state, 1) << "AddAch only shows the pop-up";
    EXPECT_EQ(g_AchievementPopups.Queue().size(), 2u);
    g_GameInfo.DeletePlayer("Global");
}

TEST_F(AchievementsTest, DefinitionsPublishTheirConditionsAndFillGaps)
{
    // The second definition has no id and no type, and the Other element is not read as an
    // achievement.
    Write("Achievements.xml", "<A><Achievement id=\"5\" condition=\"12\" type=\"2\"/><Achievement condition=\"3\"/>"
                              "<Other/></A>");
    PlayerInfo player;
    player.LoadDefinitions();
    ASSERT_EQ(player.achievements.size(), 2u);
    EXPECT_EQ(g_TextVariables["condition5"], "12");
    EXPECT_EQ(player.achievements[1].id, 2) << "a definition without id takes its position";
    EXPECT_EQ(player.achievements[1].type, 0);
    EXPECT_EQ(player.achievements[1].condition, 3);
    ASSERT_EQ(player.idols.size(), 2u);
    EXPECT_EQ(player.idols[1].levelsNum, 3);

    // An unparsable achievements file and an empty idols file leave both lists empty, and
    // AchievementAt then returns null for index 0.
    Write("Achievements.xml", "<broken");
    Write("Idols.xml", "");
    player.LoadDefinitions();
    EXPECT_TRUE(player.achievements.empty());
    EXPECT_TRUE(player.idols.empty());
    EXPECT_EQ(player.AchievementAt(0), nullptr);
}

TEST_F(AchievementsTest, IdolsPairWithTheSavedStatesInOrder)
{
    // The saved profile holds one idol with id 9 and state 2. States pair with the definitions by
    // position, so the first idol takes id 1 from its definition and state 2, and the second keeps
    // state 0.
    Write(ProfilePath(), "<GameInfo><Profiles><Player name=\"P\"><Idols><Idol id=\"9\" state=\"2\"/></Idols>"
                         "</Player></Profiles><ActivePlayer name=\"P\"/></GameInfo>");
    GameInfo store;
    store.LoadGameState();
    const std::vector<Idol>& idols = store.getIdols();
    ASSERT_EQ(idols.size(), 2u);
    EXPECT_EQ(idols[0].id, 1) << "ids come from the definitions";
    EXPECT_EQ(idols[0].state, 2);
    EXPECT_EQ(idols[1].state, 0);
    EXPECT_EQ(idols[1].condition, 4);
}

// Notes the samples the pop-ups play.
class SampleRecorder : public ProfileHost {
public:
    // Records each sample id in call order, so tests can compare the whole sequence.
    void PlaySample(const std::string& id) override { played.push_back(id); }
    std::vector<std::string> played;
};

class PopupTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        SetProfileHost(&_samples);
    }
    void TearDown() override
    {
        SetProfileHost(nullptr);
        ProfileTest::TearDown();
    }
    // The step count is rounded: 3.25 s becomes 65 steps and 0.2 s becomes 4.
    static void Run(AchievementPopups& popups, float seconds)
    {
        for (int i = 0; i < int(std::lround(seconds / 0.05f)); ++i)
            popups.Update(0.05f);
    }
    SampleRecorder _samples;
};

TEST_F(PopupTest, PopupsQueueAndOverlapWhenLeaving)
{
    AchievementPopups popups;
    popups.AddPopup(1);
    popups.AddPopup(2);
    EXPECT_TRUE(_samples.played.empty()) << "a waiting pop-up makes no sound";
    // After 0.1 s the first pop-up has started: its offset is 17.5 and its sound has played once.
    popups.Update(0.1f);
    const auto first = popups.Queue().front();
    EXPECT_NEAR(first->GetOffset(), 17.5f, 1e-3);
    EXPECT_EQ(_samples.played, std::vector<std::string>{"AchievementGet"});
    Run(popups, 3.25f);  // 3.35 s: the first has left the queue at 3.3 s
    // The finished pop-up is kept in the outgoing slot while the second one waits at time 0.
    EXPECT_EQ(popups.Outgoing(), first);
    ASSERT_EQ(popups.Queue().size(), 1u);
    EXPECT_EQ(popups.Queue().front()->GetTime(), 0.0f);
    popups.Update(0.05f);
    EXPECT_EQ(_samples.played.size(), 2u) << "the second sounds when it starts";
    Run(popups, 0.2f);
    EXPECT_EQ(popups.Outgoing(), nullptr) << "released after 3.5 s";
    // With both pop-ups done, a click at the origin is not taken.
    EXPECT_FALSE(popups.MouseDown(GamePoint(0, 0)));
}

TEST_F(PopupTest, EntryMiddleAndExitCurves)
{
    // A lone pop-up is driven directly. Its offset is 0 at 0.2 s, scale and alpha are full at 1.2
    // s, its offset is -17.5 at 3.4 s, and alpha is 0 at 3.6 s.
    AchievementPopups::AchievementPopup popup(1);
    popup.Update(0.2f);
    EXPECT_FLOAT_EQ(popup.GetOffset(), 0.0f);
    popup.Update(1.0f);
    EXPECT_FLOAT_EQ(popup.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(popup.GetAlpha(), 1.0f);
    popup.Update(2.2f);  // 3.4 s: 0.1 s left
    EXPECT_NEAR(popup.GetOffset(), -17.5f, 1e-3);
    popup.Update(0.2f);
    EXPECT_FLOAT_EQ(popup.GetAlpha(), 0.0f);
}

TEST_F(PopupTest, AClickSendsThePopupIntoItsExit)
{
    // Each row advances a fresh pop-up to time at, clicks at point, and checks whether the click
    // was taken and the pop-up's time afterwards. A hit at 1.0 s jumps time to 3.1. A point 158 to
    // the right misses, and clicks at 0.3 s or 3.2 s are not taken and leave the time unchanged.
    struct Case {
        float at;
        GamePoint point;
        bool taken;
        float timeAfter;
    } cases[] = {
        {1.0f, GamePoint(650, 550), true, 3.1f},
        {1.0f, GamePoint(650 + 157, 550 + 50), true, 3.1f},  // edges belong to it
        {1.0f, GamePoint(650 + 158, 550), false, 1.0f},
        {0.3f, GamePoint(650, 550), false, 0.3f},
        {3.2f, GamePoint(650, 550), false, 3.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        AchievementPopups popups;
        popups.AddPopup(1);
        popups.Update(c.at);
        EXPECT_EQ(popups.MouseDown(c.point), c.taken);
        popups.MouseUp(c.point);
        EXPECT_NEAR(popups.Queue().front()->GetTime(), c.timeAfter, 1e-5);
    }
}

TEST_F(PopupTest, UnknownIdsShowAnEmptyPopup)
{
    // Id 99 has no definition here, so the name and description come back empty.
    AchievementPopups::AchievementPopup popup(99);
    EXPECT_EQ(popup.GetName(), "");
    EXPECT_TRUE(popup.GetDescription().empty());
}

} // namespace
