// The real program on the demo: the greeting of the menu keeps left of the logo for the widest names the
// players' dialog accepts, typed letter by letter until the field takes no more.
#include "support/DemoSession.h"

#include "menu/ProfileButton.h"
#include "profile/GameInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The logo's base stands at x 240 in the menu's layer file.
constexpr int kLogoLeft = 240;

ProfileButton* Greeting(DemoTest::Driver& d)
{
    return dynamic_cast<ProfileButton*>(d.FindWidget("Menu", "ProfileButton"));
}

TEST(GreetingDemo, TheWidestNamesTheDialogAcceptsStayLeftOfTheLogo)
{
    // The widest letters of the greeting's face, the letters widest against the field's, and a long name.
    const struct {
        const char* letter;
        int times;
    } names[] = {{"\xD0\xA9", 20}, {"W", 20}, {"t", 30}, {"\xE2\x80\x9C", 30}, {"Bartholomew", 2}};
    DemoTest::DemoSession session("greeting");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; });
    for (const auto& name : names) {
        const std::string typed = name.letter;
        const int times = name.times;
        session.Do("open the players", [](DemoTest::Driver& d) { d.Click(112, 132); })
            .WaitFor("the players are offered", [](DemoTest::Driver& d) { return d.TopLayer() == "Profiles"; }, 5)
            .Do("type " + typed + " over and over", [typed, times](DemoTest::Driver& d) {
                for (int i = 0; i < times; ++i)
                    d.Type(typed);
            })
            .Wait(0.2)
            .Do("create the player", [](DemoTest::Driver& d) { d.Key(SDLK_RETURN); })
            .WaitFor("the new player is greeted", [typed, times](DemoTest::Driver& d) {
                std::string all;
                for (int i = 0; i < times; ++i)
                    all += typed;
                const std::string& name = g_GameInfo.getName();
                return d.TopLayer() == "Menu" && Greeting(d)->ShownName() == name && !name.empty() &&
                       all.compare(0, name.size(), name) == 0;
            }, 5)
            .Wait(0.2)
            .Do("the greeting keeps left of the logo", [typed](DemoTest::Driver& d) {
                const IntRect& band = Greeting(d)->GetRect();
                const std::string& name = Greeting(d)->ShownName();
                int letters = 0;
                for (char c : name)
                    letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                EXPECT_GE(letters, 4) << name;
                EXPECT_LE(letters, 12) << name;
                EXPECT_GE(band.x, 0) << name;
                EXPECT_LE(band.x + band.w, kLogoLeft) << name;
            });
    }
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
