/*
 * Tests GUI::TextList loaded as a ListBox through g_GUIManager from a written layout file. The
 * layout also holds "up" and "down" probe widgets that record the last "Active" value the list
 * sends to its scroll buttons. The tests cover scroll steps advanced by g_ControllerManager,
 * making entries current with Set and Delete, double-clicks, the hover tooltip faded by
 * g_ListController and filled from g_GameInfo, the additive glow on the current row, and malformed
 * attributes such as a zero step or a huge row count. Each MakeList loads the layers again, and
 * the returned reference lives only until DeleteLayers.
 */
#include "WidgetsFixture.h"

#include "profile/GameInfo.h"
#include "widgets/TextList.h"

#include <set>

namespace widgetstest {
namespace {

// Remembers the last "Active" it was told.
class ActiveProbe : public Widget {
public:
    // The signature matches what CreateWidget needs. The element is ignored.
    ActiveProbe(const std::string& name, const TiXmlElement&) : Widget(name) {}
    void AcceptMessage(const Message& message) override
    {
        if (message.is("Active"))
            active = message.getIntegerParam();
    }
    // -1 means the widget was never sent "Active".
    int active = -1;
};

class TextListTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterWidgetType("ActiveProbe", &CreateWidget<ActiveProbe>);
    }
    // A list of the entries at (400, 100 from the top): rows 52 high, 200 wide, three shown.
    GUI::TextList& MakeList(int entries, const std::string& extra = "")
    {
        std::string items;
        // Entries are named e0 to e(n−1), which the tests use to find them.
        for (int i = 0; i < entries; ++i)
            items += "<item>e" + std::to_string(i) + "</item>";
        g_GUIManager.LoadLayers(WriteFile("list.xml", R"(<GUI><Layer name="Profiles"><Controls>
            <ListBox name="list" width="200" )" + extra + R"(><position x="400" y="100"/><items>)" + items +
                                                          R"(</items><font normal="test" active="tall"/>
              <buttonScrollUp>up</buttonScrollUp><buttonScrollDown>down</buttonScrollDown></ListBox>
            <ActiveProbe name="up"/><ActiveProbe name="down"/></Controls></Layer></GUI>)"));
        Layer* layer = g_GUIManager.getLayer("Profiles");
        EXPECT_NE(layer, nullptr);
        // The reference points into a layer owned by g_GUIManager and dies with DeleteLayers.
        return *static_cast<GUI::TextList*>(layer->getWidget("list"));
    }
    int Button(const char* name) const
    {
        return static_cast<ActiveProbe*>(g_GUIManager.getLayer("Profiles")->getWidget(name))->active;
    }
    // Runs the controllers until the list has finished its scroll step (or a second has passed).
    static void RunScroll(GUI::TextList& list)
    {
        // The loop is capped at 60 updates of 0.05 s each, so a step that never ends cannot hang
        // the test. AcceptIfDirty runs every frame so that controllers the list has just started
        // take part.
        for (int frame = 0; frame < 60; ++frame) {
            g_ControllerManager.AcceptIfDirty();
            g_ControllerManager.Update(0.05f);
            if (!list.IsScrolling())
                return;
        }
    }
    static std::string Current(GUI::TextList& list) { return list.QueryState(Message("CurrentItem")).getData(); }
};

TEST_F(TextListTest, ScrollingMovesOneEntryPerStepAndTellsTheButtons)
{
    GUI::TextList& list = MakeList(5);
    list.AcceptMessage(Message("ScrollDown"));
    RunScroll(list);
    list.AcceptMessage(Message("ScrollDown"));
    RunScroll(list);
    // With 5 entries and 3 shown, the first shown entry can go no further than 2, so a third
    // ScrollDown starts nothing.
    EXPECT_EQ(list.GetFirst(), 2);
    list.AcceptMessage(Message("ScrollDown"));
    EXPECT_FALSE(list.IsScrolling()) << "nothing more below";
    EXPECT_EQ(Button("up"), 0);
    EXPECT_EQ(Button("down"), 1);

    list.AcceptMessage(Message("ScrollUp"));
    // A scroll step starts on the message itself, before any controller update.
    EXPECT_TRUE(list.IsScrolling());
    list.AcceptMessage(Message("ScrollUp"));
    RunScroll(list);
    EXPECT_EQ(list.GetFirst(), 1) << "a second ScrollUp during the step does nothing";
}

TEST_F(TextListTest, AScrollStepSlidesTheRowsAndKeepsTheCurrentEntry)
{
    GUI::TextList& list = MakeList(5);
    list.AcceptMessage(Message("Set", "e1"));
    ASSERT_EQ(Current(list), "e1");
    list.AcceptMessage(Message("ScrollDown"));
    g_ControllerManager.AcceptIfDirty();
    struct Frame {
        int offset;
        int alpha;
    };
    // Each update shows the progress it starts from, then adds its time; the frame that finds 0.2 s
    // passed ends the step.
    for (const Frame& f : {Frame{1, 0}, Frame{26, 127}}) {
        g_ControllerManager.Update(0.1f);
        EXPECT_EQ(list.GetScrollOffset(), f.offset);
        EXPECT_NEAR(list.GetScrollAlpha(), f.alpha, 1);
    }
    recording->Forget();
    list.Draw();
    EXPECT_EQ(recording->draws.size(), 4u + 1u) << "four rows while sliding, and the glow of the current one";
    g_ControllerManager.Update(0.1f);
    EXPECT_FALSE(list.IsScrolling());
    EXPECT_EQ(list.GetScrollOffset(), 0);
    EXPECT_EQ(list.GetFirst(), 1);
    // The top row is now e1, and the current entry stays e1 by moving from row 1 to row 0.
    EXPECT_EQ(list.GetCurrentRow(), 0);
    EXPECT_EQ(Current(list), "e1");
}

TEST_F(TextListTest, SetAndDeleteMakeAnEntryCurrent)
{
    struct Case {
        const char* message;
        const char* data;
        int first, row;
        const char* current;
    };
    // With 10 entries and 3 rows, Set e5 scrolls so that e5 sits in the bottom row (3 + 2). Set e1
    // is already visible. An unknown name falls back to e0. Deleting the last entry e9 leaves e8
    // current in the bottom row. Deleting e4 moves e5 into its row.
    const Case cases[] = {
        {"Set", "e5", 3, 2, "e5"},
        {"Set", "e1", 0, 1, "e1"},
        {"Set", "nobody", 0, 0, "e0"},
        {"Delete", "e9", 6, 2, "e8"},
        {"Delete", "e4", 2, 2, "e5"},
        {"Delete", "nobody", 0, 0, "e0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + c.data);
        GUI::TextList& list = MakeList(10);
        // The entry is first made current, so Delete acts on the current one. "nobody" is deleted
        // from a fresh list.
        if (std::string(c.message) == "Delete" && std::string(c.data) != "nobody")
            list.AcceptMessage(Message("Set", c.data));
        list.AcceptMessage(Message(c.message, c.data));
        EXPECT_EQ(list.GetFirst(), c.first);
        EXPECT_EQ(list.GetCurrentRow(), c.row);
        EXPECT_EQ(Current(list), c.current);
        // The next case's MakeList loads a new list, so this one is dropped first.
        g_GUIManager.DeleteLayers();
    }
}

TEST_F(TextListTest, DoubleClicksPostOnlyOnVisibleRows)
{
    GUI::TextList& list = MakeList(2);
    struct Case {
        GamePoint point;
        bool posted;
        const char* current;
    };
    // Rows: 0 covers y 500..551, 1 448..499, 2 396..447; x 300..500.
    const Case cases[] = {
        {GamePoint{400, 520}, true, "e0"},
        {GamePoint{400, 450}, true, "e1"},
        {GamePoint{400, 400}, true, ""},
        {GamePoint{400, 300}, false, ""},
        {GamePoint{600, 520}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.y);
        // Clearing first means PopFront can see only what this double-click posted.
        g_MessageQueue.Clear();
        list.DoubleClick(c.point);
        Message posted;
        EXPECT_EQ(g_MessageQueue.PopFront(posted), c.posted);
        if (c.posted) {
            EXPECT_TRUE(posted.is("list", "DoubleClick"));
            EXPECT_EQ(Current(list), c.current);
        }
    }
}

TEST_F(TextListTest, HoveringARowFadesThePlayerTooltipIn)
{
    GUI::TextList& list = MakeList(3);
    g_ControllerManager.AcceptIfDirty();
    // The tooltip's fade is run by the shared list controller, which exists only after the
    // controllers are accepted.
    ASSERT_NE(g_ListController, nullptr);
    list.MouseMove(GamePoint{400, 520});
    EXPECT_EQ(list.GetHoverRow(), 0);
    // State 0 is the fade-in: 0.25 s brings the alpha to 127, and 0.5 s reaches 255 and state 1.
    // Leaving the list sets state -1.
    EXPECT_EQ(g_ListController->tooltipState, 0);
    g_ControllerManager.Update(0.25f);
    EXPECT_EQ(g_ListController->tooltipAlpha, 127);
    list.MouseMove(GamePoint{400, 450});
    EXPECT_EQ(g_ListController->tooltipAlpha, 0) << "another row starts again";
    for (int i = 0; i < 5; ++i)
        g_ControllerManager.Update(0.1f);
    EXPECT_EQ(g_ListController->tooltipAlpha, 255);
    EXPECT_EQ(g_ListController->tooltipState, 1);
    list.MouseMove(GamePoint{100, 100});
    EXPECT_EQ(g_ListController->tooltipState, -1);
}

TEST_F(TextListTest, TheHoveredPlayersProgressShowsInAFramedTooltip)
{
    // The tooltip frame is this 30 × 30 texture, drawn as nine slices.
    RectangleTexture* frame = SharedTexture("ToolTip_Ramka", 30, 30);
    LoadTexts(R"(<string id="Country">Country </string><string id="Stage">Stage</string>
                 <string id="Cycle">Cycle</string>)");
    GUI::TextList& list = MakeList(1);
    ASSERT_TRUE(g_GameInfo.AddNewPlayer("e0"));
    PlayerInfo& player = g_GameInfo.getPlayer("e0");
    player.maxStage = 3;
    player.maxLevel = 4;
    player.cycle = 2;
    g_ControllerManager.AcceptIfDirty();
    list.MouseMove(GamePoint{400, 520});
    // The player is deleted before the update and the draw, yet its numbers are still drawn, so
    // the tooltip text was taken when the row was hovered.
    g_GameInfo.DeletePlayer("e0");
    g_ControllerManager.Update(0.25f);
    recording->Forget();
    list.Draw();

    const auto slices = DrawsWith(frame);
    ASSERT_EQ(slices.size(), 9u);
    EXPECT_EQ(LowerLeft(*slices[4]), std::make_pair(600.0f, 470.0f)) << "200 right of the list, 30 below the row";
    EXPECT_EQ(Alpha(slices[4]->vertices[0].color), 127);
    const auto& progress = recording->draws[recording->draws.size() - 2];
    const auto& cycle = recording->draws.back();
    // Counting glyphs: Country(7) + 3 + - + Stage(5) + 4 = 15, at six vertices per glyph. Cycle(5)
    // + 2 = 6.
    EXPECT_EQ(progress.vertices.size(), 6u * 15u) << "Country 3 - Stage 4, spaces not drawn";
    EXPECT_EQ(cycle.vertices.size(), 6u * 6u) << "Cycle 2";
    EXPECT_EQ(LowerLeft(cycle).second, 474.0f);
    EXPECT_EQ(g_RenderDevice._vertexColor, 0xFFFFFFFFu);
}

TEST_F(TextListTest, TheCurrentRowGlowsAdditivelyAndBlendingIsRestored)
{
    GUI::TextList& list = MakeList(3);
    list.Draw();
    ASSERT_EQ(recording->draws.size(), 4u);
    // Three rows and one glow make four draws. The glow (draws[1]) adds with destination blend
    // ONE, and the next row is back on INVSRCALPHA. Row 1, "e1", is 20 wide and centred on x 400,
    // so it starts at 390.
    EXPECT_EQ(recording->draws[1].DestBlend(), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(recording->draws[2].DestBlend(), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(LowerLeft(recording->draws[2]), std::make_pair(390.0f, 448.0f));
    EXPECT_EQ(g_RenderDevice._vertexColor, 0xFFFFFFFFu);
}

TEST_F(TextListTest, OddElementsAndMessagesDoNoHarm)
{
    // An empty list, a zero step and a negative row count. Every message below then has empty
    // data.
    GUI::TextList& list = MakeList(0, R"(step="0" numOfItems="-4")");
    for (const char* name : {"ScrollUp", "ScrollDown", "UpdateButtons", "Delete", "Set"})
        list.AcceptMessage(Message(name, ""));
    list.MouseMove(GamePoint{400, 500});
    EXPECT_FALSE(list.MouseDown(GamePoint{400, 500}));
    list.Draw();
    EXPECT_EQ(Current(list), "");
    // Add still works after all of that and appends the entry.
    list.AcceptMessage(Message("Add", "late"));
    list.Draw();
    EXPECT_EQ(list.GetItems().size(), 1u);
    // A query the list does not know answers with an empty publisher.
    EXPECT_TRUE(list.QueryState(Message("Other")).getPublisher().empty());
}

TEST_F(TextListTest, RowsAreFoundWithoutWalkingAHugeRowCount)
{
    // Rows: 0 covers y 500..551, each further row 52 lower; a row count from a file may be absurd.
    GUI::TextList& list = MakeList(2, R"(step="52" numOfItems="2147483647")");
    const struct {
        int y;
        int row;
    } cases[] = {{1000, -1}, {552, -1}, {551, 0}, {500, 0}, {499, 1}, {448, 1}, {-100000, 1933}};
    for (const auto& c : cases) {
        list.MouseMove(GamePoint{400, c.y});
        EXPECT_EQ(list.GetHoverRow(), c.row) << c.y;
    }
}

TEST_F(TextListTest, AHugeStepNeitherOverflowsNorWrapsRowsBackOntoTheScreen)
{
    GUI::TextList& list = MakeList(3, R"(step="2147483647" numOfItems="3")");
    // The huge step is noticed and logged once, when the list is loaded.
    EXPECT_EQ(LogCount("lies far off the screen"), 1);
    list.Draw();
    ASSERT_FALSE(recording->draws.empty());
    // Only the first row is on the screen; the others lie far below it.
    std::set<float> onScreen;
    for (const auto& draw : recording->draws) {
        const float y = LowerLeft(draw).second;
        // Any y within ±1000 counts as on the screen.
        if (y > -1000.0f && y < 1000.0f)
            onScreen.insert(y);
    }
    EXPECT_EQ(onScreen.size(), 1u);
}

TEST_F(TextListTest, ADeletedListTakesItsScrollStepWithIt)
{
    GUI::TextList& list = MakeList(5);
    g_ControllerManager.AcceptIfDirty();
    const std::size_t before = g_ControllerManager.ActiveCount();
    list.AcceptMessage(Message("ScrollDown"));
    g_ControllerManager.AcceptIfDirty();
    g_ControllerManager.Update(0.05f);
    ASSERT_TRUE(list.IsScrolling());
    ASSERT_EQ(g_ControllerManager.ActiveCount(), before + 1);
    // Deleting the layers mid-step must also remove the list's scroll controller.
    g_GUIManager.DeleteLayers();
    for (int i = 0; i < 10; ++i)
        g_ControllerManager.Update(0.05f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), before) << "the half-done scroll step left with its list";
}

} // namespace
} // namespace widgetstest
