/*
 * Exercises the artifact screen and the pieces it is built from: the stone set under the mouse,
 * the art part set that fades between parts, and the alpha and offset grids that animate a part.
 * Every test first writes the active player's cycle, stage and maxStage, because stone counts, the
 * chosen part and the picture index all follow that progress. A SceneListener named "1_MainMenu"
 * records what the screen publishes into g_scene, and SceneHeard flattens that into names for
 * comparison. SetUp saves the active player and TearDown restores it along with devMode and the
 * achievement popups, so one test's progress does not reach the next.
 */
#include "SceneFixture.h"

#include "foundation/MathConstants.h"
#include "menu/ArtifactScreen.h"
#include "menu/MenuGrids.h"
#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"

#include <algorithm>

namespace {

using namespace MainMenu;
using scenetest::SceneTest;

struct Heard {
    std::string name;
    int value;
};
// Global because the listener is built by the widget factory, not by the test; SetUp clears it,
// and the sequence loop clears it before each update so that update's messages can be checked
// alone.
std::vector<Heard> g_scene;

// Stands for the scene beside the artifact screen.
class SceneListener : public Widget {
public:
    explicit SceneListener(const std::string& name) : Widget(name) {}
    void AcceptMessage(const Message& message) override
    {
        // Both fields are kept, but SceneHeard shows the integer only for "setProcessing", where
        // it tells 0 from 1.
        g_scene.push_back({message.getPublisher(), message.getIntegerParam()});
    }
};

class ArtifactScreenTest : public SceneTest {
protected:
    // The textures and the listener type are registered before LoadLayers, so the layer's
    // SceneListener element can be built when its XML is read.
    void SetUp() override
    {
        SceneTest::SetUp();
        g_scene.clear();
        // A copy; TearDown assigns it back after the tests have overwritten progress and
        // achievements.
        saved = g_GameInfo.getActivePlayer();
        // A 20 x 20 stone texture; with StoneItems placing stones at x 100 and 115, the mouse
        // positions the tests use (100 and 125 at y 110) fall on stone 0 and stone 1.
        Picture("#stone", 20, 20);
        Picture("#art", 64, 64);
        Picture("#base", 64, 64);
        Picture("#glow", 64, 64);
        RegisterWidgetType("SceneListener", [](const TiXmlElement& element) -> Widget* {
            return new SceneListener(element.Attribute("name"));
        });
        // Whatever the screen sends to "1_MainMenu" arrives at this listener and so in g_scene.
        g_GUIManager.LoadLayers(WriteFile("artifact.xml", R"(<GUI><Layer name="Artifact"><Controls>
            <SceneListener name="1_MainMenu"/></Controls></Layer></GUI>)"));
    }
    // Puts back the shared globals the tests change, then runs the fixture's own teardown.
    void TearDown() override
    {
        g_GameInfo.getActivePlayer() = saved;
        g_GameInfo.devMode = false;
        g_AchievementPopups.Clear();
        SceneTest::TearDown();
    }
    // Writes only the three progress fields; the tests call it before building a screen or set, or
    // before the message that makes an overlay recount.
    static void SetProgress(int cycle, int stage, int maxStage)
    {
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.cycle = cycle;
        player.stage = stage;
        player.maxStage = maxStage;
    }
    // Eight "stoneoverlay" items, parts stone0 to stone7 with sounds of the same names, at y 100
    // and x 100, 115, ..., 205 (100 + 15 i).
    static std::string StoneItems()
    {
        std::string items;
        for (int i = 0; i < 8; ++i)
            items += R"(<item textureId="#stone"><attributes type="stoneoverlay" part="stone)" + std::to_string(i) +
                     R"(" sound="stone)" + std::to_string(i) + R"("/><pos x=")" + std::to_string(100 + 15 * i) +
                     R"(" y="100"/></item>)";
        return items;
    }
    // The part name wraps at 8, so the ninth item of Screen's default nine is art0 again; the
    // trailing "artMissed" item has only a text position and is the part shown while no stone is
    // chosen.
    static std::string PartItems(int count)
    {
        std::string items;
        for (int i = 0; i < count; ++i)
            items += R"(<item textureId="#art"><attributes type="artdescription" part="art)" + std::to_string(i % 8) +
                     R"("/><artTx base="#base" overlay="#glow"/><artpos x="300" y="200"/><textpos x="400" y="150"/></item>)";
        return items + R"(<item textureId="#art"><attributes type="artdescription" part="artMissed"/><textpos x="1" y="2"/></item>)";
    }
    // Builds the screen named "4_artifact" from the stones, one "alpha" stoneoverlay item with
    // value 255, and the parts; a smaller parts count gives data that runs out before the player's
    // stage.
    std::unique_ptr<ArtifactScreen> Screen(int parts = 9)
    {
        return Make<ArtifactScreen>(R"(<ArtifactScreen name="4_artifact"><Items>)" + StoneItems() +
                                    R"(<item><attributes type="stoneoverlay" part="alpha" value="255"/></item>)" +
                                    PartItems(parts) + R"(</Items></ArtifactScreen>)");
    }
    // For example {"setProcessing", 1} becomes "setProcessing1", while other publishers keep their
    // bare names.
    std::vector<std::string> SceneHeard() const
    {
        std::vector<std::string> names;
        for (const Heard& h : g_scene)
            names.push_back(h.name == "setProcessing" ? h.name + std::to_string(h.value) : h.name);
        return names;
    }

    PlayerInfo saved;
};

TEST_F(ArtifactScreenTest, ACompletedStageFliesItsPictureInUnderTheVeilThenShowsTheStone)
{
    // Cycle 1, stage 4 of 4: the stage just completed is the fourth.
    SetProgress(1, 4, 4);
    auto screen = Screen();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(ArtifactScreen::IsAppearing());
    // IsAppearing is static, so it is checked without an instance; it is false before "stageEnded"
    // and true after.
    screen->AcceptMessage(Message("stageEnded"));
    EXPECT_TRUE(ArtifactScreen::IsAppearing());
    EXPECT_EQ(SceneHeard(), std::vector<std::string>{"PrepareStoneAppear"});

    const float dt = 0.1f;
    float t = 0.0f;
    int processingOn = 0;
    bool stoneAppearSent = false;
    // 27 updates of 0.1 s, ending near t = 2.7, so the StoneAppear expected just after 2.5 s falls
    // inside the loop.
    while (t < 2.65f) {
        g_scene.clear();
        screen->Update(dt);
        t += dt;
        const std::vector<std::string> heard = SceneHeard();
        const float fade = Core::GetGuiHost().GetScreenFadeAlpha();
        // Only the first update, at t = 0.1, is below 0.15.
        if (t < 0.15f) {
            EXPECT_EQ(heard, std::vector<std::string>{"setProcessing0"}) << "the first update only";
            EXPECT_EQ(widgetstest::PlayedSamples(), std::vector<std::string>{"openArt"});
        }
        // Until 1.95 s the picture is still in flight under a full veil and the screen fade stays
        // at 0.
        if (t < 1.95f) {
            EXPECT_FLOAT_EQ(screen->Veil(), 1.0f) << t;
            EXPECT_FLOAT_EQ(fade, 0.0f) << t;
            EXPECT_TRUE(screen->InFlight());
        }
        // Counts the updates that switch processing on; the total is checked after the loop.
        processingOn += int(std::count(heard.begin(), heard.end(), "setProcessing1"));
        // StoneAppear comes once the flight has ended and the screen fade is full.
        if (std::count(heard.begin(), heard.end(), "StoneAppear")) {
            stoneAppearSent = true;
            EXPECT_GT(t, 2.5f);
            EXPECT_FLOAT_EQ(fade, 255.0f);
            EXPECT_FLOAT_EQ(screen->Veil(), 1.0f) << "reset for the next sequence";
            EXPECT_TRUE(screen->FadingIn());
            EXPECT_FALSE(screen->InFlight());
        }
    }
    EXPECT_TRUE(stoneAppearSent);
    EXPECT_EQ(processingOn, 6) << "every update from 2.0 s to 2.5 s";
    EXPECT_EQ(widgetstest::PlayedSamples().size(), 1u) << "the sample plays once per sequence";
    // Where the picture ends after its flight.
    EXPECT_NEAR(screen->PictureX(), 560.0f, 1.0f);
    EXPECT_NEAR(screen->PictureY(), 348.0f, 1.0f);
    EXPECT_EQ(screen->Parts().current, 2) << "stage 4 shows part 2";
    // Stage 4 gives picture index 3; the developer-key test shows stage 1 giving 8.
    EXPECT_EQ(ArtifactScreen::PictureIndex(), 3);

    // The picture fades in over half a second with a sine ease, then goes.
    for (int i = 0; i < 3; ++i)
        screen->Update(dt);
    // Three more updates bring the picture's alpha to 1 within 1e-3.
    EXPECT_NEAR(screen->PictureAlpha(), 1.0f, 1e-3f);
    for (int i = 0; i < 4; ++i)
        screen->Update(dt);
    // Four updates after that, the fade-in is over.
    EXPECT_FALSE(screen->FadingIn());

    // The calendar's report completes the stage's achievement once; the screen keeps blocking the map's
    // return button until the map says it is back.
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // 31 default achievements so that index 25 exists; only its condition is set, and
    // StoneAppeared moves it to state 2 and queues one popup.
    player.achievements.assign(31, Achievement{});
    player.achievements[25].condition = 1;
    screen->AcceptMessage(Message("StoneAppeared"));
    EXPECT_EQ(player.achievements[25].state, 2);
    EXPECT_EQ(g_AchievementPopups.Queue().size(), 1u);
    // A repeated StoneAppeared completes nothing new, so the popup queue stays at 1.
    screen->AcceptMessage(Message("StoneAppeared"));
    EXPECT_EQ(g_AchievementPopups.Queue().size(), 1u);
    // The instance's own appearing has ended, but the static flag stays up until the map answers
    // with "fromMap".
    EXPECT_FALSE(screen->Appearing());
    EXPECT_TRUE(ArtifactScreen::IsAppearing());
    // Three stones for cycle 1 with maxStage 4, one fewer than maxStage, as the count table in the
    // stone test shows 2 for maxStage 3.
    EXPECT_EQ(screen->Stones().Count(), 3);
    screen->AcceptMessage(Message("fromMap"));
    EXPECT_FALSE(ArtifactScreen::IsAppearing());

    // A stage beyond the data's pictures and achievements draws the veil alone and grants nothing.
    SetProgress(1, 7, 30);
    auto small = Screen(2);
    small->AcceptMessage(Message("stageEnded"));
    small->Update(dt);
    small->Draw();
    small->AcceptMessage(Message("StoneAppeared"));
    EXPECT_EQ(g_AchievementPopups.Queue().size(), 1u);
    // "showBackButton" clears the static flag just as "fromMap" did above.
    small->AcceptMessage(Message("showBackButton"));
    EXPECT_FALSE(ArtifactScreen::IsAppearing());
}

TEST_F(ArtifactScreenTest, DeveloperKeysStartASequenceOrShowEveryStone)
{
    // Stage 1 of 3 in cycle 1, which earns two stones.
    SetProgress(1, 1, 3);
    auto screen = Screen();
    EXPECT_EQ(ArtifactScreen::PictureIndex(), 8) << "the first stage's picture is the last";
    g_GameInfo.devMode = false;
    // Keys 67 and 88 are the developer keys; with devMode off, both are ignored.
    screen->AcceptMessage(Message("KeyPress", 67));
    screen->AcceptMessage(Message("KeyPress", 88));
    EXPECT_FALSE(screen->Appearing()) << "a player's key grants nothing";
    EXPECT_FALSE(screen->AllStones());

    g_GameInfo.devMode = true;
    // Key 67 starts an appearing sequence for the current stage; after one update stage 1 shows
    // part 7, where stage 4 showed part 2 and stage 3 shows part 1.
    screen->AcceptMessage(Message("KeyPress", 67));
    EXPECT_TRUE(screen->Appearing());
    screen->Update(0.1f);
    EXPECT_EQ(screen->Parts().current, 7);

    g_scene.clear();
    // Key 88 sends "ReturnFromMap" and then "debugShowAllStones", ends the sequence and shows all
    // eight stones.
    screen->AcceptMessage(Message("KeyPress", 88));
    EXPECT_EQ(SceneHeard(), (std::vector<std::string>{"ReturnFromMap", "debugShowAllStones"}));
    EXPECT_FALSE(screen->Appearing());
    EXPECT_EQ(screen->Stones().Count(), 8);
    screen->AcceptMessage(Message("fromMap"));
    EXPECT_EQ(screen->Stones().Count(), 8) << "kept through later refreshes";
    // "interruptAppearing" drops the show-all mode, and the next refresh returns to the two earned
    // stones.
    screen->AcceptMessage(Message("interruptAppearing"));
    EXPECT_FALSE(screen->AllStones());
    screen->AcceptMessage(Message("fromMap"));
    EXPECT_EQ(screen->Stones().Count(), 2);
}

TEST_F(ArtifactScreenTest, TheStoneUnderTheMouseChoosesThePartAfterASequenceKeepsItsOwn)
{
    // Stage 3 of 3, two earned stones at x 100 and 115.
    SetProgress(1, 3, 3);
    auto screen = Screen();
    // Browsing with nothing under the mouse shows the missed part.
    screen->Update(0.1f);
    EXPECT_EQ(screen->Parts().current, -1);
    // Six more updates, 0.7 s in all, are enough for the missed part's fade to finish.
    for (int i = 0; i < 6; ++i)
        screen->Update(0.1f);
    EXPECT_EQ(screen->Parts().missed.State(), ArtPart::kShown);

    // During a sequence the completed stage chooses the part, not the mouse.
    screen->AcceptMessage(Message("stageEnded"));
    screen->Update(0.1f);
    EXPECT_EQ(screen->Parts().current, 1) << "stage 3's part during the sequence";
    screen->AcceptMessage(Message("StoneAppeared"));
    screen->Update(0.1f);
    EXPECT_EQ(screen->Parts().current, 1) << "the completed stage's part stays";
    // x 100 lies on stone 0 only, x 125 is past stone 0 and on stone 1, and (0, 0) is on neither,
    // so the choice falls back to -1.
    MoveMouse(100, 110, 0.0f, 0.0f);  // stone 0
    screen->Update(0.1f);
    EXPECT_EQ(screen->Parts().current, 0);
    MoveMouse(125, 110, 0.0f, 0.0f);  // stone 1
    screen->Update(0.1f);
    EXPECT_EQ(screen->Parts().current, 1);
    MoveMouse(0, 0, 0.0f, 0.0f);
    screen->Update(0.1f);
    EXPECT_EQ(screen->Parts().current, -1);
}

TEST_F(ArtifactScreenTest, StonesReactOnlyUpToTheEarnedCount)
{
    // Earned counts: cycle 1 gives maxStage - 1 here (3 gives 2, 1 gives 0), and cycle 2 gives all
    // eight.
    const struct {
        int cycle, maxStage, count;
    } counts[] = {{1, 3, 2}, {2, 1, 8}, {1, 1, 0}};
    for (const auto& c : counts) {
        SetProgress(c.cycle, 1, c.maxStage);
        StoneSet set;
        EXPECT_EQ(set.Count(), c.count) << c.cycle << " " << c.maxStage;
    }
    SetProgress(1, 1, 3);
    // Three stones at x 100, 110 and 120 with the 20 px texture, so each overlaps the next, but
    // only two are earned.
    StoneSet set;
    for (int i = 0; i < 3; ++i)
        set.LoadItem(Item(R"(<item textureId="#stone"><attributes part="stone)" + std::to_string(i) +
                          R"(" sound="s)" + std::to_string(i) + R"("/><pos x=")" + std::to_string(100 + 10 * i) +
                          R"(" y="100"/></item>)"));
    // Each row moves the mouse and expects the chosen stone and the samples played on that update;
    // the rows show a sound for each change onto an earned stone and none for staying, leaving, or
    // an unearned stone.
    const struct {
        int x, y, current;
        std::vector<std::string> sounds;
    } moves[] = {
        {120, 120, 0, {"s0"}},  // the far corner of stone 0 is inside, and it overlaps stone 1
        {125, 110, 1, {"s1"}},  // straight onto the next stone
        {135, 110, -1, {}},     // stone 2 lies beyond the count
        {10, 10, -1, {}},
        {125, 110, 1, {"s1"}},  // coming back plays again
    };
    for (const auto& m : moves) {
        widgetstest::PlayedSamples().clear();
        set.UpdateAt(0.1f, m.x, m.y);
        EXPECT_EQ(set.Current(), m.current) << m.x;
        EXPECT_EQ(widgetstest::PlayedSamples(), m.sounds) << m.x;
    }
    // Muted, the set still tracks the stone under the mouse but plays nothing.
    set.muted = true;
    widgetstest::PlayedSamples().clear();
    set.UpdateAt(0.1f, 105, 105);
    EXPECT_EQ(set.Current(), 0);
    EXPECT_TRUE(widgetstest::PlayedSamples().empty());

    // The overlay widget refreshes its count on every message; "mute" silences its stones under the menu's
    // mouse, "voiced" gives them their sounds back from the next stone reached.
    SetProgress(1, 1, 1);
    auto overlay = Make<MainMenuStoneOverlay>(R"(<StonesOverlay name="o"><Items>)" + StoneItems() +
                                              R"(</Items></StonesOverlay>)");
    EXPECT_EQ(overlay->Stones().Count(), 0);
    // Progress rises to cycle 2 with no message, so the count stays 0 until the first step's
    // message refreshes it.
    SetProgress(2, 1, 1);
    const struct {
        const char* message;  // sent first, when not null
        int x;                // the mouse then, y 110
        int current;
        std::vector<std::string> sounds;
    } steps[] = {
        {"someEvent", 105, 0, {"stone0"}},  // any message brings the count up to the player's progress
        {"mute", 125, 1, {}},
        {nullptr, 0, -1, {}},
        {nullptr, 105, 0, {}},
        {"voiced", 105, 0, {}},  // the stone under the mouse stays quiet
        {nullptr, 125, 1, {"stone1"}},
    };
    // The message goes first, then the mouse moves and one update runs, so each row sees the state
    // the message left.
    for (const auto& s : steps) {
        if (s.message)
            overlay->AcceptMessage(Message(s.message));
        widgetstest::PlayedSamples().clear();
        MoveMouse(s.x, 110, 0.0f, 0.0f);
        overlay->Update(0.1f);
        EXPECT_EQ(overlay->Stones().Count(), 8) << (s.message ? s.message : "") << " " << s.x;
        EXPECT_EQ(overlay->Stones().Current(), s.current) << (s.message ? s.message : "") << " " << s.x;
        EXPECT_EQ(widgetstest::PlayedSamples(), s.sounds) << (s.message ? s.message : "") << " " << s.x;
    }
}

TEST_F(ArtifactScreenTest, PartsFadeTowardsTheChosenOne)
{
    SetProgress(1, 3, 3);
    ArtPartSet set;
    for (int i = 0; i < 3; ++i)
        set.LoadItem(Item(R"(<item textureId="#art"><attributes part="art)" + std::to_string(i) +
                          R"("/><artTx base="#base" overlay="#glow"/><artpos x="0" y="0"/><textpos x="0" y="0"/></item>)"));
    // This fourth item, "artX" without artTx, is not stored, so parts holds art0 to art2.
    set.LoadItem(Item(R"(<item textureId="#art"><attributes part="artX"/><artpos x="0" y="0"/><textpos x="0" y="0"/></item>)"));
    EXPECT_EQ(set.parts.size(), 3u);
    // Alpha moves by 0.2 per 0.1 s update: five updates reach 1, and the sixth turns the state to
    // shown.
    set.current = 2;
    for (int i = 0; i < 5; ++i)
        set.Update(0.1f);
    EXPECT_EQ(set.parts.at(2).State(), ArtPart::kAppearing) << "alpha 1 is reached, the state turns next";
    set.Update(0.1f);
    EXPECT_EQ(set.parts.at(2).State(), ArtPart::kShown);
    EXPECT_FLOAT_EQ(set.parts.at(2).Alpha(), 1.0f);
    EXPECT_EQ(set.parts.at(0).State(), ArtPart::kHidden);
    EXPECT_TRUE(set.parts.at(2).Overlay().IsReady()) << "set up on the first update";
    EXPECT_EQ(set.parts.at(2).Overlay().Source(), &set.parts.at(2).Base()) << "the stored part's own grid";

    // Turning back in the middle of a fade goes on from the alpha reached.
    set.current = 0;
    set.Update(0.1f);
    set.Update(0.1f);
    const float reached = set.parts.at(2).Alpha();
    EXPECT_NEAR(reached, 0.6f, 1e-4f);
    set.current = 2;
    set.Update(0.1f);
    EXPECT_NEAR(set.parts.at(2).Alpha(), reached + 0.2f, 1e-4f);
    set.Draw();
    // Drawing leaves the device vertex colour at full white.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(ArtifactScreenTest, GridsLightTheirNodesAndPushTheOverlayOutwards)
{
    // A 4 x 4 grid has nodes 0 to 4 on each axis, so node (2, 2) sits at 0.5, 0.5, where channel
    // 0's spot is; channels 1 and 2 sit at 5.0, far off the grid.
    RectangleTexture* texture = Picture("#base", 64, 64);
    // One spot on node (2, 2) of a 4 x 4 grid with sharpness 0.3; the other two far outside.
    AlphaGrid lit(texture, 4, 4);
    ASSERT_EQ(lit.channels.size(), 3u);
    for (std::size_t i = 0; i < lit.channels.size(); ++i) {
        GridMeshData spot;
        spot.x.AddKey(0.0f, i == 0 ? 0.5f : 5.0f);
        spot.y.AddKey(0.0f, i == 0 ? 0.5f : 5.0f);
        spot.s.AddKey(0.0f, 0.3f);
        lit.channels[i] = spot;
    }
    // The radius varies by 0.02 around 0.2 with its angle: 0.2 at 0, 0.22 at pi/2, 0.18 at 3 pi/2.
    EXPECT_NEAR(AlphaGrid::Radius(3.0f * kPi / 2.0f), 0.18f, 1e-5f);
    EXPECT_NEAR(AlphaGrid::Radius(kPi / 2.0f), 0.22f, 1e-5f);
    EXPECT_NEAR(AlphaGrid::Radius(0.0f), 0.2f, 1e-5f);
    // One update lights the grid: 85 at the spot's node, 53 one node (0.25) away, and nothing at
    // the corners.
    lit.Update(0.0f);
    const struct {
        unsigned c, r;
        int alpha;
    } nodes[] = {{2, 2, 85}, {3, 2, 53}, {0, 0, 0}, {4, 4, 0}};
    for (const auto& n : nodes)
        EXPECT_EQ(lit.GetNode(n.c, n.r).colour.a, n.alpha) << n.c << "," << n.r;

    // The paths go on without a jump when they are renewed.
    AlphaGrid wandering(texture, 4, 4);
    // Channel 1's x value at path time 1, taken before the paths are renewed.
    const float before = wandering.channels[1].x.GetValue(1.0f);
    // At time 3.6 the next update renews the paths: the new path starts where the old one was at
    // time 1, and the time wraps to 0.1.
    wandering.time = 3.6f;
    wandering.Update(0.0f);
    EXPECT_FLOAT_EQ(wandering.channels[1].x.GetValue(0.0f), before);
    EXPECT_NEAR(wandering.time, 0.1f, 1e-5f);

    // An overlay over a single bright node: half its alpha, the eight neighbours pushed away by 3 x scale.
    AlphaGrid source(texture, 4, 4);
    // With no channels, the source grid stays dark.
    source.channels.clear();
    source.Update(0.0f);
    OffsetGrid idle(texture, &source);
    idle.Update(0.0f);
    EXPECT_EQ(idle.GetNode(2, 2).dx, 0.0f) << "a dark source moves nothing";
    source.GetNode(2, 2).colour.a = 255;
    // Built without a source, it reports not ready until SetSource gives it one; the update in
    // between runs without a source.
    OffsetGrid overlay(texture);
    EXPECT_FALSE(overlay.IsReady());
    overlay.Update(0.0f);
    overlay.SetSource(nullptr, &source);
    ASSERT_TRUE(overlay.IsReady());
    // Zero and negative scales are ignored, so the scale stays 3.
    overlay.SetScale(3.0f);
    overlay.SetScale(0.0f);
    overlay.SetScale(-2.0f);
    EXPECT_EQ(overlay.Scale(), 3.0f);
    overlay.Update(0.0f);
    // 255 halved in integers is 127; the lit node itself stays put while each of its eight
    // neighbours moves 9 (3 times the scale of 3) away from it along x, y or both, and corner (0,
    // 0), not a neighbour, does not move.
    EXPECT_EQ(overlay.GetNode(2, 2).colour.a, 127);
    EXPECT_EQ(overlay.GetNode(2, 2).dx, 0.0f);
    EXPECT_EQ(overlay.GetNode(2, 2).dy, 0.0f);
    const struct {
        unsigned c, r;
        float dx, dy;
    } pushed[] = {{1, 1, -9, -9}, {2, 1, 0, -9}, {3, 1, 9, -9}, {1, 2, -9, 0},
                  {3, 2, 9, 0},   {1, 3, -9, 9}, {2, 3, 0, 9},  {3, 3, 9, 9}, {0, 0, 0, 0}};
    for (const auto& p : pushed) {
        EXPECT_EQ(overlay.GetNode(p.c, p.r).dx, p.dx) << p.c << "," << p.r;
        EXPECT_EQ(overlay.GetNode(p.c, p.r).dy, p.dy) << p.c << "," << p.r;
    }
}

} // namespace
