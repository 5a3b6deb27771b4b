// What the menu and the screens around it draw stays where it belongs, in the real program on the demo. The
// pixels a thing adds are found by drawing the screen's layers with it and without it at the same moment:
// the hi-score panel's rows lie on the panel; the menu, its big fish and the panel stay under the options'
// dim and frame; the record ribbons lie on the result scroll, clear of its rod; nothing of the menu shows on
// the more-games screen, whose own link button sits on its corner. With ORVANTHE_TEST_SCREENSHOTS set to a
// folder the screens are saved there as "order-*.png".
#include "support/DemoSteps.h"
#include "support/LayerStackFrames.h"

#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "menu/MenuEffect.h"
#include "platform/d3d8/D3D8Composition.h"
#include "profile/GameInfo.h"
#include "widgets/EffectsWidget.h"
#include "widgets/GameButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using DemoTest::Driver;
using DemoTest::TopIs;

// A rectangle of screen pixels counted from the top left, both ends inside.
struct Box {
    int left, top, right, bottom;

    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

constexpr Box kScreen{0, 0, 799, 599};

// The pixels a thing adds to the screen now: the layer stack drawn whole as it is, then with the thing taken
// away, which is put back afterwards.
class Footprint {
public:
    Footprint(const std::function<void()>& takeAway, const std::function<void()>& putBack)
    {
        IDirect3DDevice8* d3d = Render::g_RenderDevice._device;
        D3D8::SetFrameComposition(d3d, false);
        _with = DemoTest::DrawAndReadFrame([] { g_Screen.Draw(); });
        takeAway();
        _without = DemoTest::DrawAndReadFrame([] { g_Screen.Draw(); });
        putBack();
        D3D8::SetFrameComposition(d3d, true);
    }

    static Footprint Of(const std::vector<Widget*>& widgets)
    {
        const auto show = [widgets](bool visible) {
            for (Widget* widget : widgets)
                widget->setVisible(visible);
        };
        return Footprint([show] { show(false); }, [show] { show(true); });
    }

    bool Shows(int x, int y) const { return _with[Index(x, y)] != _without[Index(x, y)]; }
    // The brightest channel of the pixel as the screen shows it.
    int Brightness(int x, int y) const
    {
        const D3DCOLOR c = _with[Index(x, y)];
        return std::max({int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)});
    }
    // How much it changes the pixel: the largest difference of a channel.
    int Change(int x, int y) const
    {
        const D3DCOLOR a = _with[Index(x, y)], b = _without[Index(x, y)];
        int change = 0;
        for (int shift : {16, 8, 0})
            change = std::max(change, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
        return change;
    }
    // The pixels it adds inside the box and outside the hole.
    std::vector<std::pair<int, int>> In(const Box& box, const Box& hole = Box{-1, -1, -1, -1}) const
    {
        std::vector<std::pair<int, int>> shown;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                if (!hole.Contains(x, y) && Shows(x, y))
                    shown.emplace_back(x, y);
        return shown;
    }

private:
    static std::size_t Index(int x, int y) { return std::size_t(y) * 800 + std::size_t(x); }

    std::vector<D3DCOLOR> _with;
    std::vector<D3DCOLOR> _without;
};

std::vector<Widget*> EveryWidgetOf(Driver& d, const std::string& layerName)
{
    std::vector<Widget*> widgets;
    if (Layer* layer = d.FindLayer(layerName))
        for (const auto& entry : layer->GetWidgets())
            widgets.push_back(entry.second);
    return widgets;
}

MainMenuController& Underwater()
{
    return *MainMenuController::Active();
}

// Three travellers with long names, scores of six figures, on their second journey.
void EnterTravellers()
{
    int score = 987654;
    for (const char* name : {"Bartholomew", "Wilhelmina", "Maximiliana"}) {
        ASSERT_TRUE(g_GameInfo.AddNewPlayer(name));
        g_GameInfo.setActivePlayer(name);
        g_GameInfo.getActivePlayer().score = score;
        g_GameInfo.getActivePlayer().cycle = 2;
        g_GameInfo.WriteResultToHiScores();
        score -= 111111;
    }
}

// Where the menu's big fish is drawn now: the middle of its picture, from the top.
std::pair<int, int> BigFishMiddle()
{
    const Fish::Quad quad = Underwater()._bubbleFish.Place();
    const Vec3 middle = quad.corner + quad.along * 0.5f + quad.across * 0.5f;
    return {int(middle.x), 599 - int(middle.y)};
}

// The hi-score panel at rest, 25 from the left and 80 above the bottom, and the inside of its rim.
constexpr Box kPanel{25, 600 - 80 - 360, 25 + 249, 600 - 80 - 1};
constexpr Box kPanelInside{kPanel.left + 6, kPanel.top + 6, kPanel.right - 6, kPanel.bottom - 6};
// The options' frame and its face inside the rim.
constexpr Box kOptionsFrame{250, 130, 549, 459};
// The menu's Artefacts button (at 630, 300 from the lower left, 150 x 42), which the fish swims under.
constexpr Box kArtefactsButton{630, 600 - 300 - 42, 630 + 150, 600 - 300};
constexpr Box kOptionsFace{kOptionsFrame.left + 8, kOptionsFrame.top + 8, kOptionsFrame.right - 8, kOptionsFrame.bottom - 8};

TEST(DemoDrawOrder, TheBestTravellersKeepTheirRowsOnThePanelAndTheMenuStaysUnderTheOptionsDim)
{
    DemoTest::DemoSession session("order_menu");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("travellers of a second journey", [](Driver&) { EnterTravellers(); })
        .Do("the panel is due", [](Driver&) {
            Underwater()._hiscoreEnabled = true;
            Underwater()._panelTime = MainMenuController::kPanelWait;
        })
        .WaitFor("it slides in", [](Driver&) { return Underwater()._panelState == MainMenuController::kPanelShown; },
                 5)
        .Wait(3.0)
        .Do("picture of the panel", [](Driver&) { DemoTest::SaveScreenshot("order-hiscores.png"); })
        .Do("every row lies on the panel", [](Driver&) {
            MainMenuController& c = Underwater();
            ASSERT_EQ(DemoTest::HiscorePanelString("Adventure1"), GetTextResource("Cycle") + " 2");
            const float shownFor = c._panelTime;
            // The panel alone: as it slides in, at the end of its slide, where it rests.
            const Footprint rows(
                [&c] {
                    c._panelState = MainMenuController::kPanelSlidingIn;
                    c._panelTime = MainMenuController::kPanelSlide;
                },
                [&c, shownFor] {
                    c._panelState = MainMenuController::kPanelShown;
                    c._panelTime = shownFor;
                });
            EXPECT_GT(rows.In(kPanelInside).size(), 2000u) << "the title and three rows";
            const auto outside = rows.In(kScreen, kPanelInside);
            EXPECT_TRUE(outside.empty()) << outside.size() << " pixels of the rows off the panel, the first at "
                                         << outside.front().first << "," << outside.front().second;
        })
        .Do("open the options", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Settings")); })
        .WaitFor("they are up", TopIs("Options"), 5)
        .WaitFor("the big fish swims in sight beside the frame and the panel",
                 [](Driver&) {
                     // The click that opened the options sent the panel away: it is held on the screen.
                     Underwater()._panelState = MainMenuController::kPanelShown;
                     Underwater()._panelTime = 0.0f;
                     const auto [x, y] = BigFishMiddle();
                     // Clear of the screen's edges too, where the fish turns about and is drawn edge on, and
                     // of the Artefacts button, which lies over it.
                     const Box beside{kPanel.right + 40, 60, 720, 539};
                     const Box button{kArtefactsButton.left - 10, kArtefactsButton.top - 10,
                                      kArtefactsButton.right + 10, kArtefactsButton.bottom + 10};
                     return beside.Contains(x, y) && !button.Contains(x, y) &&
                            !Box{kOptionsFrame.left - 40, 0, kOptionsFrame.right + 40, 599}.Contains(x, y);
                 },
                 40)
        .Do("picture of the options", [](Driver&) { DemoTest::SaveScreenshot("order-options.png"); })
        .Do("the fish and the panel are dimmed and under the frame", [](Driver& d) {
            const Footprint underwater = Footprint::Of({d.FindWidget("Menu", "3_Underwater")});
            const auto [fishX, fishY] = BigFishMiddle();
            // Near its middle: a frame of its swim may leave the very middle pixel clear.
            bool fishShows = false;
            for (int dy = -6; dy <= 6 && !fishShows; ++dy)
                for (int dx = -6; dx <= 6 && !fishShows; ++dx)
                    fishShows = underwater.Shows(fishX + dx, fishY + dy);
            EXPECT_TRUE(fishShows) << fishX << "," << fishY;
            EXPECT_GT(underwater.In(kPanelInside).size(), 50000u) << "the panel shows under the dim";
            // The options' dim lets half of what lies under it through.
            int brightest = 0;
            for (const auto& [x, y] : underwater.In(kScreen, kOptionsFrame))
                brightest = std::max(brightest, underwater.Brightness(x, y));
            EXPECT_LE(brightest, 128);
            // The frame's face lets a twelfth of what lies under it through.
            int strongest = 0;
            for (const auto& [x, y] : underwater.In(kOptionsFace))
                strongest = std::max(strongest, underwater.Change(x, y));
            EXPECT_LE(strongest, 255 / 12);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The result scroll's right rod stands from x 730: the page ends at 740 and the rod stands 10 in. The record
// ribbons unroll beside the results, the best time's 229 to 269 from the top, the best score's 277 to 317.
constexpr int kScrollRod = 730;
constexpr Box kRibbonRows{0, 229, 799, 317};

GUI::EffectsWidget* ResultEffects(Driver& d)
{
    return dynamic_cast<GUI::EffectsWidget*>(d.FindWidget("Statistics", "Z_EffectsWidget"));
}

TEST(DemoDrawOrder, TheRecordRibbonsLieOnTheResultScroll)
{
    DemoTest::DemoSession session("order_ribbons");
    DemoTest::StartTheFirstLevel(session)
        .Do("the level's record stands lower and slower", [](Driver&) {
            g_GameInfo.getActivePlayer().levelResults = {LevelResult{1, 100000}};
        })
        .WaitFor("the level is won",
                 [](Driver& d) {
                     if (DemoTest::Ready(d))
                         DemoTest::Field(d)->AcceptMessage(Message("FastCompleteLevel"));
                     return d.TopLayer() == "Statistics";
                 })
        .WaitFor("the result page opens", DemoTest::ResultPageOpen, 10)
        .WaitFor("both record ribbons have unrolled",
                 [](Driver& d) {
                     GUI::EffectsWidget* effects = ResultEffects(d);
                     return effects && effects->IsBestScoreShown() && effects->IsBestTimeShown() &&
                            effects->GetRibbonProgress() >= 1.0f;
                 },
                 20)
        .Do("picture of the result", [](Driver&) { DemoTest::SaveScreenshot("order-ribbons.png"); })
        .Do("they end before the scroll's rod", [](Driver& d) {
            const Footprint ribbons = Footprint::Of({ResultEffects(d)});
            const auto shown = ribbons.In(kRibbonRows);
            ASSERT_GT(shown.size(), 2u * 60u * 30u) << "two ribbons";
            int right = 0;
            for (const auto& point : shown)
                right = std::max(right, point.first);
            EXPECT_LT(right, kScrollRod);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The more-games screen: its backdrop paints the whole screen; its own link button stands inside the rim of
// the substrate of the lower right corner (287 by 70 pixels, its rim 3 wide).
constexpr Box kMoreGamesCorner{513 + 3, 530 + 3, 799 - 3, 599 - 3};

TEST(DemoDrawOrder, NothingOfTheMenuShowsOnTheMoreGamesScreen)
{
    DemoTest::DemoSession session("order_moregames");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu's cross-promotion button shows its tip", [](Driver& d) {
            auto* button = dynamic_cast<GUI::GameButton*>(d.FindWidget("Menu", "BRAXButton"));
            return d.TopLayer() == "Menu" && button && button->IsToolTipShown();
        }, 10)
        .Do("press More games", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "BRAXButton")); })
        .WaitFor("the more-games screen is up", TopIs("BraxLayer"), 5)
        .Wait(1.0)
        .Do("picture of the more-games screen", [](Driver&) { DemoTest::SaveScreenshot("order-moregames.png"); })
        .Do("the menu is not drawn under it", [](Driver& d) {
            const Footprint menu = Footprint::Of(EveryWidgetOf(d, "Menu"));
            EXPECT_TRUE(menu.In(kScreen).empty()) << menu.In(kScreen).size() << " pixels of the menu";
        })
        .Do("the screen's own link button stands on its corner, named as its own", [](Driver& d) {
            auto* link = dynamic_cast<GUI::GameButton*>(d.FindWidget("BraxLayer", g_GameInfo.Settings().braxButtonMoreStyle));
            auto* menuButton = dynamic_cast<GUI::GameButton*>(d.FindWidget("Menu", "BRAXButton"));
            ASSERT_NE(link, nullptr);
            ASSERT_NE(menuButton, nullptr);
            const Footprint button = Footprint::Of({link});
            EXPECT_GT(button.In(kMoreGamesCorner).size(), 5000u);
            EXPECT_TRUE(button.In(kScreen, kMoreGamesCorner).empty());
            EXPECT_NE(link->GetText(), menuButton->GetText());
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
