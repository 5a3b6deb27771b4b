/*
 * Checks the main menu's effects: the controller's hi-score panel cycle, gem animations, tip and
 * colour clocks, the MainMenuEffect widget that drives them by message, the MainMenu scene's
 * script commands, the profile button's press rules and the screensaver's slides. Listener widgets
 * record every message they receive into g_heard as receiver, publisher and integer, which
 * HeardCount matches. SetUp saves the active player and TearDown restores it and clears developer
 * mode, so progress set by one test never reaches the next. TimeUntil steps a controller to
 * measure how long a state takes.
 */
#include "SceneFixture.h"

#include "gui/ControllerManager.h"
#include "menu/MenuEffect.h"
#include "menu/MenuScene.h"
#include "menu/ProfileButton.h"
#include "menu/SSView.h"
#include "profile/GameInfo.h"

#include <tinyxml.h>

namespace {

using scenetest::SceneTest;

// One received message: the receiving widget's name, what getPublisher gives, which the tests
// match against message names, and the integer parameter.
struct Heard {
    std::string widget, name;
    int value;
};
// Shared by every Listener; cleared in SetUp and before each stretch a test counts.
std::vector<Heard> g_heard;

class Listener : public Widget {
public:
    explicit Listener(const std::string& name) : Widget(name) {}
    void AcceptMessage(const Message& message) override
    {
        g_heard.push_back({_name, message.getPublisher(), message.getIntegerParam()});
    }
};

class MenuEffectTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        g_heard.clear();
        saved = g_GameInfo.getActivePlayer();
        // Lets a layer file place recording widgets under the names the scene sends to.
        RegisterWidgetType("Listener", [](const TiXmlElement& element) -> Widget* {
            return new Listener(element.Attribute("name"));
        });
    }
    void TearDown() override
    {
        g_GameInfo.getActivePlayer() = saved;
        g_GameInfo.devMode = false;
        SceneTest::TearDown();
    }
    // Stage is set to maxStage, and menuParam1 holds the gems already shown.
    static void SetProgress(int cycle, int maxStage, int gems)
    {
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.cycle = cycle;
        player.maxStage = maxStage;
        player.stage = maxStage;
        player.menuParam1 = gems;
    }
    int HeardCount(const std::string& widget, const std::string& name, int value) const
    {
        int count = 0;
        // Each matching record adds 1.
        for (const Heard& h : g_heard)
            count += h.widget == widget && h.name == name && h.value == value;
        return count;
    }
    // Steps of dt until the condition holds; the time it took, or -1 after the limit.
    template <class Condition> static float TimeUntil(MainMenuController& c, float dt, float limit, Condition done)
    {
        // t is the time after each step, so the result is the time at the step where done first
        // held; the 1e-3 slack keeps the last step when summed floats pass the limit slightly.
        // With dt 0.05 and limit 40, up to 800 steps run.
        for (float t = dt; t <= limit + 1e-3f; t += dt) {
            c.Update(dt);
            if (done())
                return t;
        }
        // Never held within the limit.
        return -1.0f;
    }

    // The active player as SetUp found it.
    PlayerInfo saved;
};

// Ten lines each of names, values and adventures, and one hi-score written with score 1234 in
// cycle 2, fill the table the panel shows.
TEST_F(MenuEffectTest, TheHiscorePanelComesEveryFortyTwoSecondsWithTheTable)
{
    MainMenuController c;
    TiXmlDocument document;
    std::string strings;
    for (const char* kind : {"Name", "Value", "Adventure"})
        for (int i = 1; i <= 10; ++i)
            strings += std::string(R"(<String name=")") + kind + std::to_string(i) + R"(" font="text"/>)";
    c.LoadHiscoreText(widgetstest::Root(document, "<Text>" + strings + "</Text>"));
    g_GameInfo.getActivePlayer().score = 1234;
    g_GameInfo.getActivePlayer().cycle = 2;
    g_GameInfo.WriteResultToHiScores();

    const float dt = 0.05f;
    const struct {
        int state;
        float after;
    } cycle[] = {{1, 30.0f}, {2, 1.0f}, {3, 10.0f}, {0, 1.0f}, {1, 30.0f}};
    // Each state is timed from the change before it: state 0 lasts 30 s, 1 lasts 1 s, 2 lasts 10 s
    // and 3 lasts 1 s, so the panel returns every 42 s.
    for (const auto& step : cycle) {
        const float took = TimeUntil(c, dt, 40.0f, [&c, &step] { return c._panelState == step.state; });
        // Allowed off by one step.
        EXPECT_NEAR(took, step.after, dt + 1e-3f) << step.state;
        if (step.state == 2) {
            // Read while the table is on show: the first value is the score as written.
            EXPECT_EQ(c._hiscoreText._items.at("Value1")._text, "1234");
            EXPECT_EQ(c._hiscoreText._items.at("Adventure1")._text.substr(0, 1), " ") << "\"Cycle\" is not loaded";
            EXPECT_EQ(c._hiscoreText._items.at("Adventure1")._text.back(), '2');
            EXPECT_EQ(c._hiscoreText._items.at("Name10")._text, "") << "a short table leaves lines empty";
        }
    }
    EXPECT_EQ(LogCount("No hi-score line"), 0);

    // Switched off while hidden, the panel stays away; switched off while shown, it finishes its cycle.
    c._hiscoreEnabled = false;
    c._panelState = MainMenuController::kPanelHidden;
    c._panelTime = 0.0f;
    // Switched off and hidden, 100 s pass without the panel leaving state 0.
    EXPECT_LT(TimeUntil(c, 1.0f, 100.0f, [&c] { return c._panelState != 0; }), 0.0f);
    c._panelState = MainMenuController::kPanelShown;
    // Shown, it still runs its 10 s and 1 s slide out.
    EXPECT_NEAR(TimeUntil(c, dt, 20.0f, [&c] { return c._panelState == 0; }), 11.0f, 0.06f);
}

TEST_F(MenuEffectTest, GemAnimationsAndTheTipTimerRunOnTheControllersClock)
{
    SetProgress(1, 4, 2);
    MainMenuController c;
    // The fly-out runs 13.3 s.
    c._gemOutActive = true;
    c.SetGemOutTime(0.0f);
    // Steps of 0.1 s first see it over at 13.4, one step after 13.3; the fly-out time is back to 0
    // once it ends.
    EXPECT_NEAR(TimeUntil(c, 0.1f, 20.0f, [&c] { return !c._gemOutActive; }), 13.4f, 0.11f);
    EXPECT_EQ(c.GemOutTime(), 0.0f);

    // Setting gems in place takes 2.5 s a gem and then writes the new count.
    const struct {
        int cycle, maxStage, first, count, expected;
        float seconds;
    } syncs[] = {{1, 4, 2, 1, 3, 2.5f}, {1, 5, 2, 2, 4, 5.0f}, {2, 1, 5, 2, 7, 5.0f}, {1, 12, 0, 7, 7, 17.5f}};
    // Each gem takes 2.5 s and the shown count ends at first + count: the last row sets 7 gems
    // from 0 in 17.5 s.
    for (const auto& s : syncs) {
        SetProgress(s.cycle, s.maxStage, s.first);
        c._syncActive = true;
        c._syncTime = 0.0f;
        c._syncFirst = s.first;
        c._syncCount = s.count;
        EXPECT_NEAR(TimeUntil(c, 0.05f, 30.0f, [&c] { return !c._syncActive; }), s.seconds, 0.06f) << s.count;
        EXPECT_EQ(g_GameInfo.getActivePlayer().menuParam1, s.expected);
    }
    // Nothing to set: the clock stands.
    c._syncCount = 0;
    c.Update(1.0f);
    EXPECT_EQ(c._syncTime, 0.0f);

    // The tip runs 11 s and marks the player's tip seen from 7 s on.
    g_GameInfo.getActivePlayer().showSSTip = false;
    c._tipRunning = true;
    c._tipTime = 0.0f;
    // Measured from the start: 7 s to mark the tip seen, then 4 more to 11 s where it stops.
    EXPECT_NEAR(TimeUntil(c, 0.1f, 20.0f, [] { return g_GameInfo.getActivePlayer().showSSTip; }), 7.0f, 0.11f);
    EXPECT_NEAR(TimeUntil(c, 0.1f, 20.0f, [&c] { return !c._tipRunning; }), 4.0f, 0.11f);

    // A long frame keeps the rest of the colour blend for the next one.
    c._colourTime = 0.0f;
    c._colourPeriod = 0.5f;
    // A 0.7 s frame over a 0.5 s period leaves 0.2 s in the clock, and the mask alpha stays within
    // 10 to 255.
    c.Update(0.7f);
    EXPECT_NEAR(c._colourTime, 0.2f, 1e-5f);
    EXPECT_GE(c._maskAlpha, 10.0f);
    EXPECT_LE(c._maskAlpha, 255.0f);
}

// Two effect widgets share the controller the first one made.
TEST_F(MenuEffectTest, TheWidgetStartsGemsPanelAndTipOnMessagesOnce)
{
    g_GameInfo.Settings().useScreensaver = true;
    auto first = Make<MainMenuEffect>(R"(<MenuEffect name="Effects"/>)");
    MainMenuController* c = MainMenuController::Active();
    ASSERT_NE(c, nullptr);
    auto second = Make<MainMenuEffect>(R"(<MenuEffect name="Again"/>)");
    EXPECT_EQ(MainMenuController::Active(), c) << "one controller, added once";
    // One pending controller, however many widgets.
    EXPECT_EQ(g_ControllerManager.PendingCount(), 1u);

    const struct {
        int cycle, maxStage, shown;
        bool tipSeen;
        bool syncs;
        int first, count;
        bool tip;
    } syncs[] = {
        {1, 4, 2, false, true, 2, 1, true},   // one gem to set
        {1, 4, 3, false, false, 0, 0, true},  // already shown: only the tip
        {2, 3, 7, true, false, 0, 0, false},  // every gem from the second play-through
        {2, 3, 4, true, true, 4, 3, false},
        {1, 1, 0, false, false, 0, 0, false},  // nothing earned yet, no tip
    };
    // In cycle 1 the gems due are maxStage − 1, so maxStage 4 with 2 shown sets one from 2; in
    // cycle 2 they are all 7, so 4 shown sets 3 from 4. The rows start the tip only for a player
    // who has not seen it and has a gem due.
    for (const auto& s : syncs) {
        SetProgress(s.cycle, s.maxStage, s.shown);
        g_GameInfo.getActivePlayer().showSSTip = s.tipSeen;
        // Cleared each row so the message alone decides both.
        c->_syncActive = false;
        c->_tipRunning = false;
        first->AcceptMessage(Message("SyncGems"));
        EXPECT_EQ(c->_syncActive, s.syncs) << s.maxStage << " " << s.shown;
        if (s.syncs) {
            EXPECT_EQ(c->_syncFirst, s.first);
            EXPECT_EQ(c->_syncCount, s.count);
        }
        EXPECT_EQ(c->_tipRunning, s.tip) << s.maxStage << " " << s.shown;
    }
    // "ShowSaverTip" (no screen of the game sends it) starts the tip only where the game offers a screensaver.
    for (const bool offered : {false, true}) {
        g_GameInfo.Settings().useScreensaver = offered;
        c->_tipRunning = false;
        // 4 s shows whether the message reset the clock.
        c->_tipTime = 4.0f;
        first->AcceptMessage(Message("ShowSaverTip"));
        EXPECT_EQ(c->_tipRunning, offered);
        EXPECT_FLOAT_EQ(c->_tipTime, offered ? 0.0f : 4.0f);
    }
    // Ending the effects at once writes the count the animation would have written.
    SetProgress(2, 3, 4);
    first->AcceptMessage(Message("SyncGems"));
    // SyncGems from 4 shown in cycle 2, then EndGemEffects at once: the count goes straight to 7.
    first->AcceptMessage(Message("EndGemEffects"));
    EXPECT_EQ(g_GameInfo.getActivePlayer().menuParam1, 7);
    EXPECT_FALSE(c->_syncActive);

    // A click slides a shown panel out and is never taken.
    c->_panelState = MainMenuController::kPanelSlidingIn;
    // MouseDown returns false either way; only a fully shown panel reacts, a sliding one keeps its
    // state.
    EXPECT_FALSE(first->MouseDown(GamePoint{10, 10}));
    EXPECT_EQ(c->_panelState, MainMenuController::kPanelSlidingIn);
    c->_panelState = MainMenuController::kPanelShown;
    EXPECT_FALSE(first->MouseDown(GamePoint{10, 10}));
    EXPECT_EQ(c->_panelState, MainMenuController::kPanelSlidingOut);

    // "HideSaverTip" jumps a shown tip to its fade-out.
    c->_tipRunning = true;
    c->_tipTime = 5.0f;
    first->AcceptMessage(Message("HideSaverTip"));
    // From 5 s the clock jumps to 10.51, just into the fade-out the table below shows at 10.75.
    EXPECT_FLOAT_EQ(c->_tipTime, 10.51f);
    int alpha = 0;
    float scale = 0.0f;
    const struct {
        float t;
        bool shown;
        int alpha;
        float scale;
    } looks[] = {{0.9f, false, 0, 0.0f}, {1.0f, true, 0, 0.1f}, {3.0f, true, 255, 1.0f}, {10.75f, true, 128, 1.1f}};
    // The tip is hidden before 1 s, appears at 1 s with alpha 0 and scale 0.1, is full at 3 s, and
    // at 10.75 is half faded at scale 1.1.
    for (const auto& l : looks) {
        ASSERT_EQ(SaverTooltip::TipLook(*c, l.t, alpha, scale), l.shown) << l.t;
        if (l.shown) {
            EXPECT_EQ(alpha, l.alpha) << l.t;
            EXPECT_NEAR(scale, l.scale, 1e-4f) << l.t;
        }
    }
    // Drawing with a live controller must leave the vertex colour white.
    first->Draw();
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);

    // The controller goes with the widget that made it.
    first.reset();
    // The controller leaves on the next step after its widget is gone; the second widget must then
    // draw and take messages without one.
    Step(0.1f);
    EXPECT_EQ(MainMenuController::Active(), nullptr);
    second->Draw();
    second->AcceptMessage(Message("GemEffect"));
}

// The menu layer holds Listeners named as the scene's targets, so every message the scene sends to
// them is counted.
TEST_F(MenuEffectTest, TheSceneAnswersScriptCommands)
{
    g_GUIManager.LoadLayers(WriteFile("menu.xml", R"(<GUI><Layer name="Menu"><Controls>
        <Listener name="BRAXButton"/><Listener name="1_overlay"/><Listener name="MainBanner"/>
        </Controls></Layer></GUI>)"));
    SetProgress(1, 3, 0);
    auto scene = Make<MainMenu::MainMenu>(R"(<MainMenu name="1_MainMenu"><Items/></MainMenu>)");
    scene->Update(0.1f);
    // On its first update the scene sends ShowToolTip 2 to BRAXButton once.
    EXPECT_EQ(HeardCount("BRAXButton", "ShowToolTip", 2), 1);

    // The tip shows for 11 s after the first return from the map, once.
    scene->AcceptMessage(Message("ReturnFromMap"));
    EXPECT_EQ(HeardCount("1_overlay", "someEvent", 0), 2) << "also for the volume it sends itself";
    g_heard.clear();
    // While the tip runs, ShowToolTip 0 goes out on every update: 50 in 5 s.
    for (int i = 0; i < 50; ++i)
        scene->Update(0.1f);
    EXPECT_EQ(HeardCount("BRAXButton", "ShowToolTip", 0), 50);
    scene->AcceptMessage(Message("ReturnFromMap"));
    // A second return from the map leaves the tip in state 2, and the next update sends 2 again.
    EXPECT_EQ(scene->TipState(), 2);
    g_heard.clear();
    scene->Update(0.1f);
    EXPECT_EQ(HeardCount("BRAXButton", "ShowToolTip", 2), 1);

    // Developer keys only under the developer flag; the overlay hears of every message.
    g_heard.clear();
    scene->AcceptMessage(Message("KeyPress", '5'));
    // Without developer mode the key does not make stone 4 appear, though the overlay still hears
    // the message once.
    EXPECT_NE(scene->Scene().calendar.Stones().at(4).state, MainMenu::Appearing);
    EXPECT_EQ(HeardCount("1_overlay", "someEvent", 0), 1);
    g_GameInfo.devMode = true;
    scene->AcceptMessage(Message("KeyPress", '5'));
    EXPECT_EQ(scene->Scene().calendar.Stones().at(4).state, MainMenu::Appearing);
    // '0' starts the stones going, and the next update sends InitBanner once.
    scene->AcceptMessage(Message("KeyPress", '0'));
    EXPECT_TRUE(scene->Scene().calendar.IsDisappearing());
    g_heard.clear();
    scene->Update(0.1f);
    EXPECT_EQ(HeardCount("MainBanner", "InitBanner", 0), 1);
    // "interruptDisappearing" (no screen of the game sends it) stops the stones' going; the banner is left alone.
    scene->AcceptMessage(Message("interruptDisappearing"));
    EXPECT_FALSE(scene->Scene().calendar.IsDisappearing());
    g_heard.clear();
    scene->Update(0.1f);
    EXPECT_EQ(HeardCount("MainBanner", "InitBanner", 0), 0);

    // Stopped, the scene neither moves nor speaks, yet obeys.
    scene->AcceptMessage(Message("setProcessing", 0));
    g_heard.clear();
    recording->Forget();
    scene->Update(0.1f);
    scene->Draw();
    EXPECT_TRUE(g_heard.empty());
    EXPECT_TRUE(recording->draws.empty());
    scene->AcceptMessage(Message("setProcessing", 1));
    EXPECT_TRUE(scene->IsProcessing());
}

TEST_F(MenuEffectTest, TheProfileButtonPostsPressOnlyFromTheChangeUserPicture)
{
    Picture("#Welcome", 100, 40);
    Picture("#ChangeUser", 60, 20);
    Picture("#ChangeUserGlow", 60, 20);
    // The welcome picture is 100 wide; with profileOffsetX 10 and Layout(30) the band is 140 wide,
    // centred on x 400 so it starts at 330. The name defaults to Player, and position y 100 gives
    // an anchor at y 500.
    auto button = Make<ProfileButton>(R"(<ProfileButton name="Profile" profileOffsetX="10" changeUserOffset="-20">
        <position x="400" y="100"/></ProfileButton>)");
    EXPECT_EQ(button->ShownName(), "Player");
    EXPECT_EQ(button->Anchor().y, 500);
    button->AcceptMessage(Message("SetProfile", "Ann"));
    button->Layout(30);
    EXPECT_EQ(button->GetRect().x, 400 - 70);
    EXPECT_EQ(button->GetRect().w, 140);

    const struct {
        GamePoint move, press;
        bool posted;
        bool clicked;
    } cases[] = {
        {{400, 485}, {400, 485}, true, true},   // over the change-user picture, inside the band
        {{200, 485}, {360, 490}, false, true},  // pressed in the band, last moved elsewhere
        {{400, 485}, {400, 300}, false, false},
    };
    // A press is posted only when the last move and the press both fall on the change-user
    // picture; a press inside the band plays the click sample, one outside plays none.
    for (const auto& c : cases) {
        // Cleared each row so each sample count is that press's alone.
        widgetstest::PlayedSamples().clear();
        button->MouseMove(c.move);
        button->MouseDown(c.press);
        button->MouseUp(c.press);
        EXPECT_EQ(Posted().size(), c.posted ? 1u : 0u) << c.press.x << "," << c.press.y;
        EXPECT_EQ(widgetstest::PlayedSamples().size(), c.clicked ? 1u : 0u) << c.press.x << "," << c.press.y;
    }
    button->AcceptMessage(Message("SetProfile", ""));
    button->Draw();
    EXPECT_EQ(button->GetRect().w, 110) << "an empty name leaves the welcome picture and the gap";
}

// The view stays at y 20 as written. LookAt(t, 1) gives the black-and-white, colour and next-slide
// alphas at a fraction t of a slide; a second argument of 0 gives colour 0 at 0.5.
TEST_F(MenuEffectTest, TheScreensaverShowsFourSlidesFiveSecondsEach)
{
    auto view = Make<ScreenSaverView>(R"(<SSView name="Saver"><position x="10" y="20"/></SSView>)");
    EXPECT_EQ(view->GetPosition().y, 20) << "y as written";
    Run(1, 0.0f);
    const struct {
        float t;
        int bw, colour, next;
    } looks[] = {{0.0f, 255, -1, -1}, {0.15f, 255, 255, -1}, {0.225f, 127, 255, -1},
                 {0.5f, -1, 255, -1}, {0.775f, 127, 255, -1}, {0.925f, 255, -1, 127}};
    for (const auto& l : looks) {
        const ScreenSaverView::Look look = ScreenSaverView::LookAt(l.t, 1.0f);
        EXPECT_EQ(look.bw, l.bw) << l.t;
        EXPECT_EQ(look.colour, l.colour) << l.t;
        EXPECT_NEAR(look.next, l.next, 1) << l.t;
    }
    EXPECT_EQ(ScreenSaverView::LookAt(0.5f, 0.0f).colour, 0);

    Run(155, 0.1f);  // three slides and a half
    // 15.5 s at 5 s a slide is inside the fourth slide, index 3, and the next index wraps to 0, so
    // there are four.
    EXPECT_EQ(view->Slide(), 3);
    EXPECT_EQ(view->NextSlideIndex(), 0);
    // Reset brings back the first slide with no progress.
    view->AcceptMessage(Message("Reset"));
    EXPECT_EQ(view->Slide(), 0);
    EXPECT_EQ(view->Progress(), 0.0f);
    view.reset();
    Run(2, 0.1f);  // the clock goes with the view
    // Dropping the view leaves the controller manager nothing active after two steps.
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

} // namespace
