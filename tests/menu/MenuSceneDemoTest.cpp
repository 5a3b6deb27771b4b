// The real program on the demo: the menu shows the animated scene behind its buttons, the parts react to
// the mouse, a stone of the calendar appears with its effects, and the log stays free of errors.
#include "support/DemoSession.h"

#include "foundation/Random.h"
#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/IController.h"
#include "menu/MenuEffect.h"
#include "menu/MenuRandom.h"
#include "menu/MenuScene.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Returns the menu layer's "1_MainMenu" widget, or null if it is missing or of another type.
MainMenu::MainMenu* Scene(DemoTest::Driver& d)
{
    return dynamic_cast<MainMenu::MainMenu*>(d.FindWidget("Menu", "1_MainMenu"));
}

// Checks that a new player's menu loads every part of the scene and draws them behind the buttons.
// It then sweeps the mouse to swing a spear and makes one calendar stone appear with its smoke and
// effect.
TEST(MenuSceneDemo, TheMenuShowsTheAnimatedSceneAndItsPartsReact)
{
    DemoTest::DemoSession session("menuscene");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("the scene holds every part", [](DemoTest::Driver& d) {
            MainMenu::MainMenu* scene = Scene(d);
            ASSERT_NE(scene, nullptr);
            MainMenu::MenuScene& parts = scene->Scene();
            EXPECT_TRUE(parts.totem.Loaded());
            EXPECT_TRUE(parts.liana.Loaded());
            // The calendar holds eight stones. For a new player they all start Hidden, as the loop
            // below requires.
            EXPECT_EQ(parts.calendar.Stones().size(), 8u);
            EXPECT_EQ(parts.sandglass.Streams().size(), 2u);
            EXPECT_EQ(parts.sandglass.Effects().Size(), 1u);
            EXPECT_EQ(parts.waterfall.Under().Size(), 1u);
            EXPECT_EQ(parts.leaves.Leaves().size(), 3u);
            EXPECT_EQ(parts.spears.Spears().size(), 2u);
            EXPECT_TRUE(parts.ship.Sail(1).active);
            EXPECT_EQ(parts.tower.Under().Size(), 1u);
            for (const auto& [key, stone] : parts.calendar.Stones())
                EXPECT_EQ(stone.state, MainMenu::Hidden) << "a new player has no stone yet";
        })
        .Wait(0.5)
        .Do("the parts show behind the buttons", [](DemoTest::Driver& d) {
            const struct {
                const char* part;
                int x, y;  // from the top
            } woods[] = {{"totem", 190, 350}, {"sandglass frame", 600, 505}, {"boat", 70, 520}};
            for (const auto& wood : woods) {
                const unsigned rgb = d.Pixel(wood.x, wood.y);
                // Red more than 40 above blue marks the brown wood at each point.
                EXPECT_GT(int(rgb >> 16 & 0xFF), int(rgb & 0xFF) + 40) << wood.part << ": " << std::hex << rgb;
            }
            const unsigned ring = d.Pixel(670, 245);  // the calendar's stone ring, grey
            // Grey has red and blue within 40 of each other; a coloured pixel there fails.
            EXPECT_LT(std::abs(int(ring >> 16 & 0xFF) - int(ring & 0xFF)), 40) << std::hex << ring;
        })
        // A quick sweep across the upper spear (x 154 to 282, y 168 to 180 from the top).
        .Do("mouse left of the spears", [](DemoTest::Driver& d) { d.MoveTo(160, 175); })
        .Do("sweep", [](DemoTest::Driver& d) { d.MoveTo(200, 175); })
        .Do("sweep on", [](DemoTest::Driver& d) { d.MoveTo(240, 175); })
        .WaitFor("a spear swings", [](DemoTest::Driver& d) {
            // Spears rest at angle 0, so any non-zero angle shows the sweep reached one.
            for (const auto& spear : Scene(d)->Scene().spears.Spears())
                if (spear.angle != 0.0f)
                    return true;
            return false;
        }, 5)
        .Do("every stone shown, one appears", [](DemoTest::Driver& d) {
            MainMenu::MenuCalendar& calendar = Scene(d)->Scene().calendar;
            // After all stones are shown, stone 3 is made to appear again so that its appearance
            // runs now.
            calendar.ShowStones(8, false, false, MainMenu::StoneProgress{2, 1, 1});
            calendar.AppearStone(3);
        })
        .WaitFor("its smoke and effect run", [](DemoTest::Driver& d) {
            const MainMenu::MenuCalendar& calendar = Scene(d)->Scene().calendar;
            // A timer past one second and a non-empty effect list show that the appearance's smoke
            // and effect have both started.
            return calendar.Stones().at(3).timer > 1.0f && calendar.Effects().Size() > 0;
        }, 10)
        .Wait(1.0);
    // Runs the queued steps and fails on a timed-out wait.
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// Shutdown ends it after the menu's controller, which was listed first: it notes what it still found then.
class ExitProbe : public IController {
public:
    // The path names the file the destructor writes when shutdown destroys the probe.
    explicit ExitProbe(std::string path) : IController("ExitProbe"), _path(std::move(path)) {}
    ~ExitProbe() override
    {
        // Records which of the menu controller, the "Menu" layer and the render device still exist
        // at that moment. The test reads the line back after Run.
        std::ofstream(_path) << "menu controller " << (MainMenuController::Active() ? "running" : "ended")
                             << ", menu screen " << (g_GUIManager.getLayer("Menu") ? "kept" : "gone") << ", device "
                             << (Render::g_RenderDevice.IsReady() ? "ready" : "gone");
    }
    void Update(float) override {}
    // Never finishing keeps the probe listed until shutdown; IsFinished returning true could let
    // the manager end it earlier.
    bool IsFinished() override { return false; }

private:
    std::string _path;
};

// Runs the menu twice with different clock seeds. Both runs must draw the same starting values for
// the menu controller, and at shutdown the controller must end while the menu layer and the device
// are still there.
TEST(MenuSceneDemo, TheMenuLooksAlikeOnEveryRunAndItsControllerEndsBeforeTheScreens)
{
    const char* userSeed = std::getenv("ORV_DEMO_SEED");
    // The user's own ORV_DEMO_SEED is kept so it can be put back after the loop.
    const std::optional<std::string> keptSeed = userSeed ? std::optional<std::string>(userSeed) : std::nullopt;

    // The generator's first values, as a fresh process draws them.
    GameSrand(1);
    // Each draw advances the generator, so these must be taken in the same order as the controller
    // takes them: track time, colour period, the two alphas, then the two colours.
    const float trackExtraTime = RandomFloat(2.0f, 6.0f);
    const float colourPeriod = RandomFloat(0.2f, 1.0f);
    const float alphaFrom = RandomFloat(100.0f, 255.0f);
    const float alphaTo = RandomFloat(100.0f, 255.0f);
    Color colourFrom, colourTo;
    RandomColorBetween(colourFrom, Color(100, 100, 100, 255), Color(255, 255, 255, 255));
    RandomColorBetween(colourTo, Color(100, 100, 100, 255), Color(255, 255, 255, 255));

    // Two runs whose clocks seed the generator differently.
    for (const char* clockSeed : {"1", "90210"}) {
        // The third argument 1 overwrites the variable left by the previous run.
        setenv("ORV_DEMO_SEED", clockSeed, 1);
        // The game's process starts with the generator as a fresh process has it.
        GameSrand(1);
        DemoTest::DemoSession session("menulook");
        const std::string probe = session.DataFolder() + "/exit-probe.txt";
        // Checked in the frame that made the controller, before its first colour period can run out.
        session.WaitFor("the menu's scene starts", [&](DemoTest::Driver&) {
            // Returns false until the controller exists. The checks then run in that first frame
            // and the wait ends at once.
            const MainMenuController* c = MainMenuController::Active();
            if (!c)
                return false;
            EXPECT_FLOAT_EQ(c->_trackExtraTime, trackExtraTime) << "clock seed " << clockSeed;
            EXPECT_FLOAT_EQ(c->_colourPeriod, colourPeriod) << "clock seed " << clockSeed;
            EXPECT_FLOAT_EQ(c->_alphaFrom, alphaFrom) << "clock seed " << clockSeed;
            EXPECT_FLOAT_EQ(c->_alphaTo, alphaTo) << "clock seed " << clockSeed;
            EXPECT_EQ(c->_colourFrom, colourFrom) << "clock seed " << clockSeed;
            EXPECT_EQ(c->_colourTo, colourTo) << "clock seed " << clockSeed;
            return true;
        })
            .WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
            .Do("a probe joins the controllers", [&](DemoTest::Driver&) {
                // Added after the menu's controller, so shutdown ends it after that controller.
                g_ControllerManager.addController(new ExitProbe(probe));
            });
        EXPECT_TRUE(session.Run());
        session.ExpectNoErrorLines();
        // Read after Run, once shutdown has destroyed the probe and written its line.
        std::ifstream in(probe);
        std::stringstream seen;
        seen << in.rdbuf();
        // The controller has ended while the menu screen and the device are still there, so it
        // ends before the screens.
        EXPECT_EQ(seen.str(), "menu controller ended, menu screen kept, device ready") << "clock seed " << clockSeed;
    }
    // Puts the environment back as it was before the test, unsetting the variable if the user had
    // none.
    if (keptSeed)
        setenv("ORV_DEMO_SEED", keptSeed->c_str(), 1);
    else
        unsetenv("ORV_DEMO_SEED");
}

} // namespace
