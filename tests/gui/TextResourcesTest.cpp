/*
 * Checks the text-resource layer: SubstituteTextVariables on its own, then files loaded through
 * g_GUIManager.LoadText and read back with GetTextResource and FindTextResource. Loaded text
 * blocks keep their source text and show variables filled in only after a refresh, which
 * SetTextVariable or UpdateTextVariables starts. All loads share global tables, so the fixture
 * clears the one variable these tests set.
 */
#include "GuiTestSupport.h"

namespace guitest {
namespace {

class TextResourcesTest : public GuiTest {
protected:
    void TearDown() override
    {
        // Removing "Count" stops a value set here from reaching later tests through the shared
        // global table.
        g_TextVariables.erase("Count");
        GuiTest::TearDown();
    }
};

TEST(SubstituteTextVariablesTest, ReplacesKnownNamesAndKeepsTheRest)
{
    const TextVariables variables = {{"Count", "7"}, {"Name", "Ada"}, {"", "empty"}};
    struct Case {
        const char* source;
        const char* shown;
    };
    // An unknown name keeps its text and the scan resumes at its closing '#'. So in "50# of
    // #Count#" the span " of " is left as it is, and that same '#' then opens "Count". The empty
    // name in "##" is looked up like any other.
    const Case cases[] = {
        {"#Count# word", "7 word"},
        {"#Name#, #Count#!", "Ada, 7!"},
        {"#Unknown# stays", "#Unknown# stays"},
        {"50# of #Count#", "50# of 7"},
        {"#Count", "#Count"},
        {"##", "empty"},
        {"#Count##Name#", "7Ada"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteTextVariables(c.source, variables), c.shown) << c.source;
}

TEST_F(TextResourcesTest, FirstValueOfAnIdStaysAcrossFiles)
{
    g_GUIManager.LoadText(WriteFile("one.xml", R"(<TextResources>
        <string id="Greeting">x</string><string id="Greeting">y</string>
        <string id="Empty"></string><string>no id</string><other id="Other">z</other>
      </TextResources>)"));
    g_GUIManager.LoadText(WriteFile("two.xml", R"(<TextResources><string id="Greeting">z</string>
        <string id="Second">second</string></TextResources>)"));
    // The first value of an id wins, within a file and across files. A string without an id and a
    // non-string element add nothing, and none of this logs an error.
    EXPECT_EQ(GetTextResource("Greeting"), "x");
    EXPECT_EQ(GetTextResource("Second"), "second");
    EXPECT_EQ(GetTextResource("Empty"), "");
    EXPECT_EQ(GetTextResource("Never"), "");
    EXPECT_EQ(GetTextResource("Other"), "");
    EXPECT_EQ(FindTextResource("Never"), nullptr);
    EXPECT_EQ(LogText().find("ERROR"), std::string::npos);
}

TEST_F(TextResourcesTest, BlocksShowVariablesAfterEachRefresh)
{
    g_GUIManager.LoadText(WriteFile("texts.xml", R"(<TextResources>
        <text id="Counter">#Count# word</text><text id="Counter">other</text></TextResources>)"));
    auto* block = dynamic_cast<PlainTextBlock*>(FindTextResource("Counter"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetShown(), "#Count# word");
    // Each SetTextVariable refreshes every loaded block, so the shown text follows the newest
    // value.
    g_GUIManager.SetTextVariable("Count", 7);
    EXPECT_EQ(block->GetShown(), "7 word");
    g_GUIManager.SetTextVariable("Count", 8);
    EXPECT_EQ(block->GetShown(), "8 word");
    // at() throws on a missing key, so this also asserts that the key exists after these calls.
    EXPECT_EQ(g_TextVariables.at("MaxCountry"), "");

    // A block loaded after the change waits for the next refresh.
    g_GUIManager.LoadText(WriteFile("late.xml", R"(<TextResources><text id="Late">#Count#</text></TextResources>)"));
    auto* late = dynamic_cast<PlainTextBlock*>(FindTextResource("Late"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetShown(), "#Count#");
    // Writing the table directly changes nothing shown until UpdateTextVariables runs.
    g_TextVariables["Count"] = "nine";
    UpdateTextVariables();
    EXPECT_EQ(late->GetShown(), "nine");
}

TEST_F(TextResourcesTest, UnreadableFileIsOneFatalLineAndKeepsEarlierEntries)
{
    g_GUIManager.LoadText(WriteFile("good.xml", R"(<TextResources><string id="Kept">k</string></TextResources>)"));
    const std::string broken = WriteFile("broken.xml", "<TextResources><string id=\"A\">a</TextResources>");
    g_GUIManager.LoadText(broken);
    g_GUIManager.LoadText(dir + "/missing.xml");
    // A folder's name is no file either.
    g_GUIManager.LoadText(dir);
    // A malformed file, a missing file and a folder each log one fatal line, and the broken file
    // adds none of its entries.
    EXPECT_EQ(LogCount("FATAL ERROR"), 3);
    EXPECT_EQ(LogCount("cann't load " + broken), 1);
    EXPECT_EQ(GetTextResource("Kept"), "k");
    EXPECT_EQ(GetTextResource("A"), "");
}

} // namespace
} // namespace guitest
