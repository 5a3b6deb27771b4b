// A country's video played from its button on the world map, ended in each way a player ends it: the
// caption "Skip", Escape, or left to play out into its closing scene. The menu lies under the journey, and
// the screen draws the menu's banner over every layer at the side art's fade level, which the video drives;
// no frame from the click on the button to the screens after the video (the map, a level, the menu, the
// story) may show it. With ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there as
// "video-end-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"
#include "support/NamedCases.h"

#include "map/Map.h"
#include "platform/d3d8/D3D8Capture.h"
#include "render/Image.h"
#include "render/RenderDevice.h"
#include "screens/LastMultScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using DemoTest::DemoSession;
using DemoTest::Driver;
using DemoTest::MapIsUp;
using DemoTest::SaveScreenshot;
using DemoTest::TopIs;
using DemoTest::WorldMap;

// The banner's place: its lower-left corner at (337, 5), y from the bottom, its pictures 126 x 40.
constexpr int kBannerX = 337, kBannerTop = 600 - 5 - 40, kBannerW = 126, kBannerH = 40;

// The banner's pictures, as the demo's generator drew them (rows bottom-up, B, G, R, A).
class BannerPictures {
public:
    explicit BannerPictures(const std::string& gameFolder)
    {
        for (const char* name : {"banner1.png", "banner2.png"}) {
            Image picture(gameFolder + "/textures/story/" + name);
            picture.ExpandToBgra();
            if (picture.GetWidth() == kBannerW && picture.GetHeight() == kBannerH && picture.GetPixels())
                _pictures.push_back(picture);
        }
    }

    bool Loaded() const { return _pictures.size() == 2; }

    // One of the pictures stands at the banner's place in the frame drawn so far: nine in ten of its opaque
    // pixels are on the screen as they are in the picture.
    bool Shown() const
    {
        std::vector<D3DCOLOR> screen;
        if (!D3D8::ReadBackBuffer(Render::g_RenderDevice._device, kBannerX, kBannerTop, kBannerW, kBannerH, screen))
            return false;
        for (const Image& picture : _pictures) {
            int opaque = 0, same = 0;
            for (int row = 0; row < kBannerH; ++row)
                for (int x = 0; x < kBannerW; ++x) {
                    const std::uint8_t* p = picture.GetPixels() + 4 * ((kBannerH - 1 - row) * kBannerW + x);
                    if (p[3] != 255)
                        continue;
                    ++opaque;
                    const D3DCOLOR s = screen[std::size_t(row * kBannerW + x)];
                    const int b = int(s & 0xFF), g = int(s >> 8 & 0xFF), r = int(s >> 16 & 0xFF);
                    same += std::abs(b - p[0]) <= 10 && std::abs(g - p[1]) <= 10 && std::abs(r - p[2]) <= 10 ? 1 : 0;
                }
            if (opaque > 0 && same * 10 >= opaque * 9)
                return true;
        }
        return false;
    }

private:
    std::vector<Image> _pictures;
};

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
    const std::string gameFolder = session.GameFolder();
    auto banner = std::make_shared<std::unique_ptr<BannerPictures>>();
    // Every frame a step looks at from the click on: the banner is not on it (each screen it shows over is
    // named once).
    auto seenOver = std::make_shared<std::set<std::string>>();
    auto watched = [banner, seenOver](const char* where, DemoSession::Step step) {
        return [=](Driver& d) {
            if ((*banner)->Shown() && seenOver->insert(where).second) {
                ADD_FAILURE() << "the menu's banner over " << where << " at " << d.Seconds() << " s";
                SaveScreenshot(std::string("video-end-banner-over-") + where + ".png");
            }
            return step(d);
        };
    };
    const auto pass = [](double seconds) { return [=](Driver& d) { return d.StepSeconds() >= seconds; }; };

    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("the banner's pictures", [=](Driver&) {
            *banner = std::make_unique<BannerPictures>(gameFolder);
            ASSERT_TRUE((*banner)->Loaded());
        })
        // A player who has been on the map before: the more-games button's tip, shown the first time the
        // player is back from the map, is over, and the menu takes the banner back when it is on top again.
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu", TopIs("Menu"), 10)
        .Wait(12.0)
        .Do("press Play again", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up again", MapIsUp)
        .Wait(1.0)
        .Do("click the video button", [=](Driver& d) {
            d.MoveTo(kVideoX, kVideoY);
            d.Click(kVideoX, kVideoY);
        })
        .WaitFor("the video grows over the map", watched("the video", [](Driver& d) {
            return WorldMap(d)->_videoExpanded;
        }), 10)
        .WaitFor("it plays", watched("the video", pass(3.0)));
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
        session.WaitFor("the video hands over to its closing scene", watched("the video", [](Driver& d) {
            auto* scene = dynamic_cast<LastMultScene*>(d.FindWidget("zlastMultScene", "Movie"));
            return scene && !scene->IsIdle();
        }), 60)
            .WaitFor("the scene ends", watched("the closing scene", [](Driver& d) {
                return dynamic_cast<LastMultScene*>(d.FindWidget("zlastMultScene", "Movie"))->IsIdle();
            }), 30);
        break;
    }
    session
        .WaitFor("the video folds back into its button", watched("the map", [](Driver& d) {
            return MapIsUp(d) && !WorldMap(d)->_videoExpanded;
        }), 15)
        .WaitFor("the map stays", watched("the map", pass(3.0)))
        .Do("picture of the map", [=](Driver&) { SaveScreenshot(std::string("video-end-") + c.name + "-map.png"); })
        .Do("play the level", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the level takes moves", watched("the level", DemoTest::Ready), 20)
        .WaitFor("the level runs", watched("the level", pass(2.0)))
        .Do("picture of the level", [=](Driver&) { SaveScreenshot(std::string("video-end-") + c.name + "-level.png"); });
    DemoTest::LeaveTheLevel(session);
    session.WaitFor("back on the map", watched("the map", MapIsUp), 20)
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu", watched("the menu", TopIs("Menu")), 10)
        .WaitFor("the menu stays", watched("the menu", pass(3.0)))
        .Do("picture of the menu", [=](Driver&) { SaveScreenshot(std::string("video-end-") + c.name + "-menu.png"); })
        .Do("press Story", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Story")); })
        .WaitFor("the story", watched("the story", TopIs("Story")), 10)
        .WaitFor("the story stays", watched("the story", pass(2.0)))
        .Do("picture of the story", [=](Driver&) { SaveScreenshot(std::string("video-end-") + c.name + "-story.png"); })
        .Do("leave it", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the menu again", watched("the menu", TopIs("Menu")), 10);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

INSTANTIATE_TEST_SUITE_P(, VideoEndDemo,
                         testing::Values(Case{{"skip"}, Ending::Skip}, Case{{"escape"}, Ending::Escape},
                                         Case{{"played-out"}, Ending::PlayedOut}),
                         DemoTest::CaseName());

} // namespace
