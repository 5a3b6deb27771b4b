#include "support/DemoSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The demo's own flow, as a player clicks through it: menu, the widget screen and back, credits and back.
TEST(DemoSession, ClicksThroughTheDemoMenuAndRestartsOnTheSameProfile)
{
    DemoTest::DemoSession session("menu");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Widgets", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Widgets")); })
        .WaitFor("widget screen is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Buttons"; })
        .Do("press Close", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Buttons", "Close")); })
        .WaitFor("back on the menu", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Credits", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Credits")); })
        .WaitFor("credits roll", [](DemoTest::Driver& d) { return d.TopLayer() == "Credits"; })
        .Do("press Back", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Credits", "Back")); })
        .WaitFor("menu again", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
    EXPECT_NE(session.Log().find("Application shutdown!"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat((session.DataFolder() + "/GameInfo.xml").c_str(), &info), 0);

    // A second start on the same folders: the game comes up again on the saved profiles.
    session.WaitFor("menu is up after the restart", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
