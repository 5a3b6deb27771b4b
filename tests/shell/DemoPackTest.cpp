// The demo as its data ships: the scripts and pictures in "screens.tar", the effects in their compact
// files. With the loose copies gone the game still runs every screen from the pack and the compact files.
#include "support/DemoSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

TEST(DemoPack, TheGameRunsFromThePackAndTheCompactEffects)
{
    DemoTest::DemoSession session("pack");
    const std::filesystem::path game = session.GameFolder();
    ASSERT_TRUE(std::filesystem::is_regular_file(game / "screens.tar"));
    ASSERT_TRUE(std::filesystem::is_regular_file(game / "fx" / "demo.pbi"));
    // Only the pack holds the scripts and pictures now, and only the compact files the effects.
    // (Sheet descriptions stay: they are read from the disk only.)
    std::filesystem::remove_all(game / "scripts");
    std::filesystem::remove(game / "start.lua");
    std::vector<std::filesystem::path> loose;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game / "textures")) {
        const auto extension = entry.path().extension();
        if (extension == ".png" || extension == ".jpg" || extension == ".alphamap")
            loose.push_back(entry.path());
    }
    for (const auto& entry : std::filesystem::directory_iterator(game / "fx")) {
        if (entry.path().extension() == ".xml")
            loose.push_back(entry.path());
    }
    for (const auto& path : loose)
        std::filesystem::remove(path);

    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Wait(1.0)
        .Do("the menu scene is drawn from the packed pictures", [](DemoTest::Driver& d) {
            // The menu's background is not the clear colour.
            EXPECT_NE(d.Pixel(400, 300), 0u);
        })
        .Do("press Buttons", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Widgets")); })
        .WaitFor("widget screen is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Buttons"; })
        .Do("press More widgets", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Buttons", "More")); })
        .WaitFor("the gallery is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Gallery"; })
        .Do("click for the compact effect's sparks", [](DemoTest::Driver& d) { d.Click(200, 330); })
        .Wait(0.5);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
