#include "support/DemoSession.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int Brightness(unsigned rgb)
{
    return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
}

// Bright pixels of a caption inside a box of the screen (y from the top).
int BrightPixels(const DemoTest::Driver& d, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2)
            count += Brightness(d.Pixel(x, y)) > 600;
    }
    return count;
}

// True when every sampled pixel of the box is within a few steps of the colour.
bool Uniform(const DemoTest::Driver& d, int x0, int y0, int x1, int y1, unsigned rgb)
{
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            const unsigned p = d.Pixel(x, y);
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 6)
                    return false;
            }
        }
    }
    return true;
}

// The demo's screens look finished: a disabled button keeps its caption on its own picture, and the credits
// cover the menu and roll above their "Back" button. With ORVANTHE_TEST_SCREENSHOTS set to a folder the screens
// are saved there as "screens-*.png".
TEST(DemoScreens, DisabledButtonKeepsItsCaptionAndCreditsCoverTheMenu)
{
    DemoTest::DemoSession session("screens");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Buttons", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Widgets")); })
        .WaitFor("widget screen is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Buttons"; })
        .Do("lock the greeting", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Buttons", "Lock")); })
        .Wait(0.5)
        .Do("picture of the widgets", [](DemoTest::Driver&) { DemoTest::SaveScreenshot("screens-widgets.png"); })
        .Do("the disabled button shows its caption", [](DemoTest::Driver& d) {
            // "Hello" on the grey picture: white letters inside the button, none outside the picture.
            EXPECT_GT(BrightPixels(d, 330, 130, 470, 170), 20);
            const unsigned face = d.Pixel(320, 150);
            EXPECT_LT(std::abs(static_cast<int>((face >> 16) & 0xFF) - static_cast<int>(face & 0xFF)), 40)
                << std::hex << face << " is not the grey face";
            EXPECT_TRUE(d.ClickWidget("Buttons", "Close"));
        })
        .WaitFor("back on the menu", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Credits", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Credits")); })
        .WaitFor("credits roll", [](DemoTest::Driver& d) { return d.TopLayer() == "Credits"; })
        .WaitFor("the roll passes for six seconds, never beside the Back button",
                 [](DemoTest::Driver& d) {
                     // The credits' own background, not the menu's logo under a veil.
                     EXPECT_TRUE(Uniform(d, 250, 15, 550, 55, 0x080A24)) << "the menu shows through";
                     EXPECT_EQ(BrightPixels(d, 150, 452, 300, 464) + BrightPixels(d, 500, 452, 650, 464), 0)
                         << "the roll runs down beside the Back button";
                     return d.StepSeconds() > 6 || testing::Test::HasFailure();
                 })
        .Do("credits text is shown", [](DemoTest::Driver& d) {
            EXPECT_GT(BrightPixels(d, 200, 60, 600, 450), 50);
            DemoTest::SaveScreenshot("screens-credits.png");
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
