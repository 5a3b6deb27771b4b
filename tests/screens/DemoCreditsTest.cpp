#include "ScreensFixture.h"
#include "shell/RegisterGuiTypes.h"

#include "screens/Credits.h"

namespace {

using DemoCreditsTest = screenstest::ScreensTest;

// The demo's credits text and screen load and draw; the roll starts with the text below the window.
TEST_F(DemoCreditsTest, DemoCreditsScreenLoads)
{
    for (const char* font : {"Kabel22", "Kabel36", "Europe18"})
        AddFont(font, 30);
    RegisterGuiTypes();
    const std::string game = DEMO_GAME_DIR;
    InstallFormattedTextBlocks();
    g_GUIManager.LoadText(game + "/texts/credits.xml");
    ASSERT_NE(FindFormattedText("Credits"), nullptr);
    EXPECT_EQ(FindFormattedText("Credits")->GetLineCount(), 13);
    g_GUIManager.LoadLayers(game + "/gui/credits.xml");
    Layer* layer = g_GUIManager.getLayer("Credits");
    ASSERT_NE(layer, nullptr);
    auto* roll = dynamic_cast<Credits*>(layer->getWidget("B_Roll"));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->GetOffset(), 0);
    EXPECT_GT(roll->GetRect().y, 0);
    EXPECT_LT(FindFormattedText("Credits")->GetHeight() + 128, 1050 - 440) << "the logo leaves the window";
    layer->Draw();
    // The flag picture is made by the demo generator, so only the widget's own keys are checked here.
    for (const char* fault : {"no attribute", "no positive", "no text \"Credits\""})
        EXPECT_EQ(LogCount(fault), 0) << fault;
}

} // namespace
