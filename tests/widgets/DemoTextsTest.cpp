/*
 * Loads the demo game's text resources, text-widget layer and text-effect file, using placeholder
 * fonts of size 20. It then checks the widgets, the formatted story and the 14 statistics items
 * that come out of them. Finally it draws the layer and requires that the log holds no ERROR line.
 */
#include "WidgetsFixture.h"

#include "widgets/StaticText.h"
#include "widgets/TextList.h"
#include "widgets/TextWithEffects.h"

namespace widgetstest {
namespace {

using DemoTextsTest = WidgetsTest;

// The demo's text resources, text-widget screen and text-effect file read without a single error line.
TEST_F(DemoTextsTest, DemoFilesLoadCleanly)
{
    // Registers every font the demo files name, so that no lookup fails and writes an error.
    for (const char* font : {"Kabel22", "Kabel24", "Kabel36", "Europe14", "Europe18", "scores"})
        AddFont(font, 20);
    const std::string game = DEMO_GAME_DIR;
    // Formatted text blocks are installed before the texts load, so "DemoStory" can be found
    // afterwards.
    InstallFormattedTextBlocks();
    g_GUIManager.LoadText(game + "/texts/demoTexts.xml");
    g_GUIManager.LoadLayers(game + "/gui/textwidgets.xml");
    Layer* layer = g_GUIManager.getLayer("TextDemo");
    ASSERT_NE(layer, nullptr);
    for (const char* name : {"Title", "Welcome", "Story", "Score", "Hint"})
        EXPECT_NE(dynamic_cast<GUI::StaticText*>(layer->getWidget(name)), nullptr) << name;
    auto* players = dynamic_cast<GUI::TextList*>(layer->getWidget("Players"));
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players->GetItems().size(), 5u);
    EXPECT_EQ(static_cast<GUI::StaticText*>(layer->getWidget("Title"))->GetText(), "Orvanthe");
    EXPECT_GT(FindFormattedText("DemoStory")->GetLineCount(), 2);

    TextWithEffects text;
    ASSERT_TRUE(text.LoadFile(game + "/TextWithEffects.xml"));
    // The statistics screen's values, tip lines and challenge lines.
    for (const char* item : {"ScoreValue", "PiecesValue", "TotalScore", "TimeBonusValue", "TimeValue", "TipCaption",
                             "Tip1", "Tip2", "Tip3", "Tip4", "Tip5", "Tip6", "Challenge1", "Challenge2"})
        EXPECT_EQ(text._items.count(item), 1u) << item;
    // The exact count also rules out items beyond the 14 listed.
    EXPECT_EQ(text._items.size(), 14u);
    // Drawing comes last, so errors raised during layout and painting are also caught by the log
    // check.
    layer->Draw();
    EXPECT_EQ(LogText().find("ERROR"), std::string::npos) << LogText();
}

} // namespace
} // namespace widgetstest
