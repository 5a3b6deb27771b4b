// A country's video played from its button on the world map, ended in each way a player ends it: the
// caption "Skip", Escape, or left to play out into its closing scene. The menu lies under the journey, and
// the screen draws the menu's banner over every layer at the side art's fade level, which the video leaves
// full; no screen but the menu (the video, the map, a level, the story) may show the banner, and the menu
// shows it again once the cross-promotion's tip of the first return from the map is over. With
// ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there as "video-end-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/MenuBanner.h"
#include "support/NamedCases.h"

#include "map/Map.h"
#include "screens/LastMultScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DemoTest::DemoSession;
using DemoTest::Driver;
using DemoTest::MapIsUp;
using DemoTest::SaveScreenshot;
using DemoTest::TopIs;
using DemoTest::WorldMap;

enum class Ending { Skip, Escape, PlayedOut };

struct Case : DemoTest::NamedCase {
    Ending ending;
};

class VideoEndDemo : public testing::TestWithParam<Case> {};

TEST_P(VideoEndDemo, NoScreenAfterTheVideoShowsTheMenusBanner)
{
    const Case& c = GetParam();
    // The Wild West video button's middle, y from the top.
    constexpr int kVideoX = 64, kVideoY = 352;
    DemoSession session(std::string("video-end-") + c.name);
    session.CountEveryFrameAsAFullStep();
    DemoTest::MenuBanner banner(session, std::string("video-end-") + c.name);
    const auto picture = [&c](const char* screen) {
        return [name = std::string("video-end-") + c.name + "-" + screen + ".png"](Driver&) { SaveScreenshot(name); };
    };

    session.WaitFor("menu is up", TopIs("Menu"));
    banner.WatchOffTheMenu(session);
    session.Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Wait(1.0)
        .Do("click the video button", [=](Driver& d) {
            d.MoveTo(kVideoX, kVideoY);
            d.Click(kVideoX, kVideoY);
        })
        .WaitFor("the video grows over the map", [](Driver& d) { return WorldMap(d)->_videoExpanded; }, 10)
        .Wait(3.0);
    switch (c.ending) {
    case Ending::Skip:
        session.Do("press Skip", [](Driver& d) {
            d.MoveTo(775, 33);
            d.Click(775, 33);
        });
        break;
    case Ending::Escape:
        session.Do("press Escape", [](Driver& d) { d.Key(SDLK_ESCAPE); });
        break;
    case Ending::PlayedOut:
        session.WaitFor("the video hands over to its closing scene", [](Driver& d) {
            auto* scene = dynamic_cast<LastMultScene*>(d.FindWidget("zlastMultScene", "Movie"));
            return scene && !scene->IsIdle();
        }, 60)
            .WaitFor("the scene ends", [](Driver& d) {
                return dynamic_cast<LastMultScene*>(d.FindWidget("zlastMultScene", "Movie"))->IsIdle();
            }, 30);
        break;
    }
    session
        .WaitFor("the video folds back into its button", [](Driver& d) {
            return MapIsUp(d) && !WorldMap(d)->_videoExpanded;
        }, 15)
        .Wait(3.0)
        .Do("picture of the map", picture("map"))
        .Do("play the level", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the level takes moves", DemoTest::Ready, 20)
        .Wait(2.0)
        .Do("picture of the level", picture("level"));
    DemoTest::LeaveTheLevel(session);
    session.WaitFor("back on the map", MapIsUp, 20)
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu", TopIs("Menu"), 10)
        // The cross-promotion's tip of the first return from the map keeps the banner away for its 11 s.
        .WaitFor("the menu shows its banner again", banner.OnTheMenu(), 15)
        .Do("picture of the menu", picture("menu"))
        .Do("press Story", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Story")); })
        .WaitFor("the story", TopIs("Story"), 10)
        .Wait(2.0)
        .Do("picture of the story", picture("story"))
        .Do("leave it", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the menu shows its banner once more", banner.OnTheMenu(), 5);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

INSTANTIATE_TEST_SUITE_P(, VideoEndDemo,
                         testing::Values(Case{{"skip"}, Ending::Skip}, Case{{"escape"}, Ending::Escape},
                                         Case{{"played-out"}, Ending::PlayedOut}),
                         DemoTest::CaseName());

} // namespace
