/*
 * Tests LoadDemoEntry, which reads one named help entry from an XML file into a DemoEntry: start
 * pointer, state file, actions and refill kinds. Also tests DemoPlayer, which plays such an entry
 * back through Update, moving the pointer, firing clicks through the callback and fading the help.
 * Loading logs each problem to the folder's log. A bad action or refill kind is skipped, while a
 * missing attribute, an unknown name or an unreadable file fails the whole load.
 */
#include <gtest/gtest.h>

#include "game/board/DemoScript.h"
#include "tests/game/board/BoardFixture.h"

namespace {
// Backslashes in state come back as forward slashes, and each rnd adds a refill kind in file
// order. The entry window2 lacks state and so cannot load.
const char* const kHelp = R"(<root>
  <help name="window1" mouse_x="10" mouse_y="20" state="help\board1.txt">
    <action name="mousemove" duration="2" x="100" y="20"/>
    <action name="mousedown"/>
    <action name="fade" duration="1" alpha="1"/>
    <action name="jump" duration="1"/>
    <action name="sleep"/>
    <rnd r="3"/><rnd r="1"/>
  </help>
  <help name="window2" mouse_x="1" mouse_y="2"/>
</root>)";
// The layout where the entries are the children of the one help element.
const char* const kNestedHelp = R"(<root><help><window1 name="inner" mouse_x="1" mouse_y="2" state="s.txt"/></help></root>)";
}

TEST(DemoScriptTest, EntriesAreFoundInBothLayouts)
{
    GameTempFolder folder;
    folder.Write("help.xml", kHelp);
    DemoEntry entry;
    ASSERT_TRUE(LoadDemoEntry(folder.Path("help.xml"), "window1", entry));
    EXPECT_EQ(entry.mouseX, 10);
    EXPECT_EQ(entry.state, "help/board1.txt");
    ASSERT_EQ(entry.actions.size(), 3u);  // the unknown action and the sleep without duration are skipped
    EXPECT_EQ(entry.actions[0].type, DemoAction::Move);
    EXPECT_EQ(entry.actions[1].type, DemoAction::Click);
    EXPECT_EQ(entry.actions[2].type, DemoAction::Fade);
    EXPECT_EQ(entry.refillKinds, (std::vector<int>{3, 1}));
    EXPECT_NE(folder.LogText().find("unknown action \"jump\""), std::string::npos);
    EXPECT_NE(folder.LogText().find("\"sleep\" lacks"), std::string::npos);

    folder.Write("nested.xml", kNestedHelp);
    // The entry object is reused, and the nested load leaves actions empty, so a load replaces the
    // earlier actions rather than adding to them.
    ASSERT_TRUE(LoadDemoEntry(folder.Path("nested.xml"), "inner", entry));
    EXPECT_EQ(entry.state, "s.txt");
    EXPECT_TRUE(entry.actions.empty());

    EXPECT_FALSE(LoadDemoEntry(folder.Path("help.xml"), "window2", entry));
    EXPECT_NE(folder.LogText().find("lacks mouse_x, mouse_y or state"), std::string::npos);
    EXPECT_FALSE(LoadDemoEntry(folder.Path("help.xml"), "none", entry));
    EXPECT_NE(folder.LogText().find("\"none\" is not in"), std::string::npos);
    EXPECT_FALSE(LoadDemoEntry(folder.Path("missing.xml"), "window1", entry));
    EXPECT_NE(folder.LogText().find("missing.xml\" cannot be read"), std::string::npos);
    folder.Write("broken.xml", "<root><help name=\"w\"");
    EXPECT_FALSE(LoadDemoEntry(folder.Path("broken.xml"), "w", entry));
    EXPECT_NE(folder.LogText().find("broken.xml\" cannot be read"), std::string::npos);
}

// A refill kind that names no square (or a piece beyond any artefact) would put an unknown square on the
// board; it is dropped with an error line, the known ones stay in their order.
TEST(DemoScriptTest, RefillKindsThatNameNoSquareAreSkipped)
{
    GameTempFolder folder;
    folder.Write("help.xml", R"(<root><help name="w" mouse_x="1" mouse_y="2" state="s.txt">
      <rnd r="2"/><rnd r="9999"/><rnd r="234"/><rnd r="99"/><rnd r="-1"/><rnd r="256"/></help></root>)");
    DemoEntry entry;
    ASSERT_TRUE(LoadDemoEntry(folder.Path("help.xml"), "w", entry));
    // The kept kinds stay in file order, and -1 and 256 are among them while 9999 and 99 are not.
    EXPECT_EQ(entry.refillKinds, (std::vector<int>{2, 234, -1, 256}));
    EXPECT_NE(folder.LogText().find("refill kind 9999"), std::string::npos);
    // The text for 99 is matched with a trailing space so that the 9999 line cannot satisfy it.
    EXPECT_NE(folder.LogText().find("refill kind 99 "), std::string::npos);
}

TEST(DemoScriptTest, PlayerMovesEasedClicksAfterTheMoveAndFades)
{
    DemoEntry entry;
    entry.mouseX = 0;
    entry.mouseY = 0;
    // Fields go in brace order type, duration, alpha, x, y: a 2 s move to (100, 0), a click, then
    // a 1 s fade to alpha 1.
    entry.actions = {{DemoAction::Move, 2.0f, 0.0f, 100, 0}, {DemoAction::Click, 0, 0, 0, 0}, {DemoAction::Fade, 1.0f, 1.0f, 0, 0}};
    DemoPlayer player;
    player.Start(entry);
    std::vector<std::pair<int, int>> clicks;
    auto click = [&](int x, int y) { clicks.push_back({x, y}); };

    player.Update(0.02f, click);  // the opening idle step ends; the move starts
    // Half of the move's 2 s has passed, so t = 0.5 and x = 100 × 0.5 = 50.
    player.Update(1.0f, click);
    EXPECT_EQ(player.PointerX(), 50);  // the ease is symmetric
    player.Update(0.5f, click);
    EXPECT_EQ(player.PointerX(), 87);  // t = 0.75: 1 - 2 * 0.25^2 = 0.875, truncated
    player.Update(0.5f, click);  // the move ends at its target; the click is taken
    EXPECT_EQ(player.PointerX(), 100);
    EXPECT_TRUE(clicks.empty());
    player.Update(0.02f, click);  // one frame later it fires at the target
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(100, 0));
    player.Update(0.5f, click);
    // The fade starts from 0, so half of its 1 s gives 0.5. The next 0.6 s runs past its end and
    // holds at 1, after which no action is left.
    EXPECT_FLOAT_EQ(player.HelpFade(), 0.5f);
    player.Update(0.6f, click);
    EXPECT_FLOAT_EQ(player.HelpFade(), 1.0f);
    EXPECT_TRUE(player.IsIdle());
}

TEST(DemoScriptTest, NoActionsStaysIdleAtTheStartAndZeroDurationsFinishAtOnce)
{
    DemoEntry entry;
    entry.mouseX = 7;
    entry.mouseY = 9;
    DemoPlayer player;
    player.Start(entry);
    // With no actions the player passes its opening step and keeps the pointer at the entry's
    // start.
    player.Update(0.02f, nullptr);
    EXPECT_TRUE(player.IsIdle());
    EXPECT_EQ(player.PointerX(), 7);

    entry.actions = {{DemoAction::Move, 0.0f, 0.0f, 40, 50}};
    player.Start(entry);
    // The first zero step ends the opening idle step, and the second finishes the zero-length move
    // at its target.
    player.Update(0.0f, nullptr);
    player.Update(0.0f, nullptr);
    EXPECT_EQ(player.PointerX(), 40);
    EXPECT_EQ(player.PointerY(), 50);
    EXPECT_TRUE(player.IsIdle());
}

TEST(DemoScriptTest, MovesAcrossTheWholeIntRangeStayOnTheirWay)
{
    // Found by fuzzing: far targets overflowed the eased step.
    DemoEntry entry;
    entry.mouseX = -2000000000;
    entry.mouseY = 2000000000;
    // The full distance in x, about 4.1 billion, does not fit in an int.
    entry.actions = {{DemoAction::Move, 2.0f, 0.0f, 2147483647, -2147483647 - 1}};
    DemoPlayer player;
    player.Start(entry);
    player.Update(0.02f, nullptr);
    // After 0.5, 1.0 and 1.5 s of the move, the pointer must stay between start and target on both
    // axes.
    for (int step = 0; step < 3; ++step) {
        player.Update(0.5f, nullptr);
        EXPECT_GE(player.PointerX(), -2000000000);
        EXPECT_LE(player.PointerY(), 2000000000);
    }
    // At t = 0.75 the eased fraction is 0.875, which carries both coordinates across zero.
    EXPECT_GT(player.PointerX(), 0);
    EXPECT_LT(player.PointerY(), 0);
    // The last 0.5 s ends the move exactly on the extreme int values.
    player.Update(0.5f, nullptr);
    EXPECT_EQ(player.PointerX(), 2147483647);
    EXPECT_EQ(player.PointerY(), -2147483647 - 1);
}
