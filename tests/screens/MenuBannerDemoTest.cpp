// The menu's banner in the real game on the demo. The menu lies under every screen, and the screen draws its
// banner over them all as brightly as the side art's fade level lets it, which is 0 at start and left full
// by a stage's end (the gathering of its artefact and the new stone on the artifact screen) and by a
// cross-fade. After each of these no screen but the menu shows the banner, and the menu shows it whenever it
// is on top, also after the artifact screen opened from it. With ORVANTHE_TEST_SCREENSHOTS set to a folder
// the menu is saved there as "menu-banner-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/MenuBanner.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DemoTest::DemoSession;
using DemoTest::Driver;
using DemoTest::TopIs;

DemoSession::Action Press(const std::string& layer, const std::string& widget)
{
    return [layer, widget](Driver& d) { EXPECT_TRUE(d.ClickWidget(layer, widget)) << widget; };
}

// The first country's last level won: its artefact gathered on the field, the new stone on the artifact
// screen, Italy's story page over the map, the map, and back to the menu.
void EndTheFirstCountry(DemoSession& session)
{
    session
        .Do("a traveller on the first country's last level", [](Driver&) { DemoTest::NewPlayerAt("Gatherer", 1, 3); })
        .Do("press Play", Press("Menu", "Play"))
        .WaitFor("the map is up", DemoTest::MapIsUp);
    DemoTest::WinLevelFromTheMap(session);
    session.WaitFor("the artifact screen takes over", TopIs("Artifact"), 40)
        .WaitFor("the stone has appeared", [](Driver& d) { return !DemoTest::Artefacts(d)->Appearing(); }, 20)
        .Do("back", DemoTest::LeaveTheArtefacts)
        .WaitFor("the next country's story", TopIs("Story"), 20)
        .Wait(1.0)
        .Do("leave it", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the map again", DemoTest::MapIsUp, 10)
        .Wait(2.0)
        .Do("back to the menu", Press("Map", "z_Back"));
}

// The gallery's text page and back, through the black screen of a cross-fade each way; the gallery and the
// buttons' screen close.
void CrossFadeInTheGallery(DemoSession& session)
{
    session.Do("press Buttons", Press("Menu", "Widgets"))
        .WaitFor("the buttons' screen", TopIs("Buttons"))
        .Do("press More widgets", Press("Buttons", "More"))
        .WaitFor("the gallery", TopIs("Gallery"))
        // Long enough for the banner's first picture to come in, under the gallery.
        .Wait(12.0)
        .Do("press Texts", Press("Gallery", "Texts"))
        .WaitFor("the text page has faded in", TopIs("GalleryTextsBack"), 10)
        .Wait(1.0)
        .Do("press Back", Press("GalleryTextsBack", "Back"))
        .WaitFor("the gallery comes back over the buttons and the menu", TopIs("Gallery"), 10)
        .Wait(2.0)
        .Do("click into the gallery", [](Driver& d) { d.Click(200, 330); })
        .Do("press Close", Press("Gallery", "Close"))
        .WaitFor("the gallery darkens and goes", TopIs("Buttons"), 5)
        .Wait(1.0)
        .Do("close the buttons' screen", Press("Buttons", "Close"));
}

struct Case : DemoTest::NamedCase {
    // From the menu along the path that leaves the fade level full, until the menu is on its way back.
    void (*path)(DemoSession&);
};

class MenuBannerDemo : public testing::TestWithParam<Case> {};

TEST_P(MenuBannerDemo, OnlyTheMenuShowsItsBanner)
{
    const Case& c = GetParam();
    const std::string name = std::string("menu-banner-") + c.name;
    DemoSession session(name);
    session.CountEveryFrameAsAFullStep();
    DemoTest::MenuBanner banner(session, name);
    session.WaitFor("menu is up", TopIs("Menu"));
    banner.WatchOffTheMenu(session);
    c.path(session);
    session.WaitFor("the menu shows its banner", banner.OnTheMenu(), 15)
        .Do("picture of the menu", [name](Driver&) { DemoTest::SaveScreenshot(name + ".png"); })
        .Do("press Artefacts", Press("Menu", "Artefacts"))
        .WaitFor("the artifact screen", TopIs("Artifact"), 10)
        .Wait(2.0)
        .Do("back", DemoTest::LeaveTheArtefacts)
        // Back from the artifact screen as from the map: the cross-promotion's tip of the first return may keep the
        // banner away for its 11 s.
        .WaitFor("the menu shows its banner again", banner.OnTheMenu(), 15);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

INSTANTIATE_TEST_SUITE_P(, MenuBannerDemo,
                         testing::Values(Case{{"stage-end"}, EndTheFirstCountry},
                                         Case{{"cross-fade"}, CrossFadeInTheGallery}),
                         DemoTest::CaseName());

} // namespace
