#include "support/DemoSession.h"

#include "foundation/TextEncoding.h"
#include "render/RenderDevice.h"
#include "sound/SoundSystemImpl.h"
#include "widgets/EditBox.h"
#include "widgets/GameButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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


// The widest names the buttons screen's name field accepts, typed letter by letter until it takes no more
// and posted with Enter: the greeting stays inside its button, also when it grows under the mouse, and the
// field still takes a name of ordinary letters.
TEST(DemoScreens, TheGreetingOfTheWidestNamesFitsItsButton)
{
    // The greeting's font and hover scale, as in the screen's layer file.
    const std::string font = "Kabel22";
    constexpr float kHoverScale = 1.1f;
    const struct {
        const char* letter;
        int times;
        int fewestLetters;
    } names[] = {{"W", 20, 4}, {"\xD0\xA9", 20, 4}, {"m", 20, 4}, {"t", 30, 8}, {"e", 20, 6}, {"Bartholomew", 2, 6}};
    DemoTest::DemoSession session("greeting-button");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Buttons", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Widgets")); })
        .WaitFor("widget screen is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Buttons"; });
    for (const auto& name : names) {
        const std::string typed = name.letter;
        const int times = name.times;
        const int fewest = name.fewestLetters;
        session
            .Do("clear the field and type " + typed + " over and over",
                [typed, times](DemoTest::Driver& d) {
                    for (int i = 0; i < 30; ++i)
                        d.Key(SDLK_BACKSPACE);
                    for (int i = 0; i < times; ++i)
                        d.Type(typed);
                })
            .Wait(0.2)
            .Do("press Enter", [](DemoTest::Driver& d) { d.Key(SDLK_RETURN); })
            .WaitFor("the greeting names the player", [typed, times](DemoTest::Driver& d) {
                std::string all;
                for (int i = 0; i < times; ++i)
                    all += typed;
                const auto* field = dynamic_cast<GUI::EditBox*>(d.FindWidget("Buttons", "PlayerName"));
                const std::string& name = field->GetInput();
                const std::string& text = d.FindWidget("Buttons", "Greeting")->GetText();
                return !name.empty() && all.compare(0, name.size(), name) == 0 && text.size() > name.size() &&
                       text.compare(text.size() - name.size(), name.size(), name) == 0;
            }, 5)
            .Do("the greeting fits its button", [font, typed, fewest](DemoTest::Driver& d) {
                DemoTest::SaveScreenshot("screens-greeting-" + std::to_string(static_cast<unsigned char>(typed[0])) +
                                         ".png");
                const auto* field = dynamic_cast<GUI::EditBox*>(d.FindWidget("Buttons", "PlayerName"));
                EXPECT_GE(Utf8Length(field->GetInput()), fewest) << field->GetInput();
                auto* button = dynamic_cast<GUI::GameButton*>(d.FindWidget("Buttons", "Greeting"));
                ASSERT_NE(button, nullptr);
                const std::string& text = button->GetText();
                const IntRect& rect = button->GetRect();
                // Centred on its text position; under the mouse it grows about the picture's middle.
                const float width = float(Render::g_RenderDevice.GetTextWidth(text, font));
                const float middle = float(rect.x) + float(rect.w) / 2.0f;
                const float at = float(button->GetPosition().x + button->GetTextPosition().x);
                for (const float scale : {1.0f, kHoverScale}) {
                    EXPECT_GE(middle + scale * (at - width / 2.0f - middle), float(rect.x)) << text << " x" << scale;
                    EXPECT_LE(middle + scale * (at + width / 2.0f - middle), float(rect.x + rect.w))
                        << text << " x" << scale;
                }
            });
    }
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// A digit key on a screen with a stage background (the menu has one) fades in that stage's music, which the
// demo declares: no unknown track.
TEST(DemoScreens, TheDigitKeysFadeInTheStagesMusic)
{
    DemoTest::DemoSession session("stage-music");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; });
    for (int digit = 1; digit <= 8; ++digit) {
        const std::string id = "match3_" + std::to_string(digit);
        session.Do("press " + std::to_string(digit), [digit](DemoTest::Driver& d) { d.Key(SDLK_0 + digit); })
            .Wait(0.2)
            .Do(id + " fades in", [id](DemoTest::Driver&) {
                const auto& tracks = g_SoundSystem._tracks;
                const auto track = std::find_if(tracks.begin(), tracks.end(),
                                                [&](const Sound::SoundTrack& t) { return t.id == id; });
                ASSERT_NE(track, tracks.end()) << id;
                EXPECT_TRUE(track->state == Sound::TrackState::FadeIn || track->state == Sound::TrackState::Full) << id;
            });
    }
    ASSERT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
