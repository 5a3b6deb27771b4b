/*
 * Checks single-widget input and the parent–child tree of ProbeWidget. Input covers rectangle and
 * mask hit tests, pressing and dragging, and hover. The tree part covers press spreading, drawing
 * order, clipping, colour and activity reaching children, child placement and removal. Tree tests
 * start from a layer loaded in SetUp. Order is read from the shared Calls() record and the
 * painter's call list. Positions are given with y counted from the top, so a child's y is its
 * parent's y plus the parent's height minus the child's offset.
 */
#include "GuiTestSupport.h"

#include "gui/EffectList.h"
#include "render/Image.h"

namespace guitest {
namespace {

class WidgetTest : public GuiTest {};

TEST_F(WidgetTest, RectangleHitTestCountsEdgesAndTakesOffTheInset)
{
    ProbeWidget widget("w");
    widget.SetRect(0, 0, 100, 40);
    struct Case {
        int inset;
        GamePoint point;
        bool hit;
    };
    // Both edges count as inside, and the inset shrinks every side. With inset 5 on a 100 by 40
    // rect, x runs 5..95 and y runs 5..35, so (4,20), (96,20) and (50,36) miss.
    const Case cases[] = {
        {5, {5, 5}, true},   {5, {95, 35}, true}, {5, {50, 20}, true},   {5, {4, 20}, false},
        {5, {96, 20}, false}, {5, {50, 36}, false}, {0, {100, 40}, true}, {0, {0, 0}, true},
        {0, {101, 40}, false}, {0, {-1, 0}, false},
    };
    for (const Case& c : cases) {
        widget.SetHitInset(c.inset);
        EXPECT_EQ(widget.HitTest(c.point), c.hit) << c.inset << " " << PointText(c.point);
    }
}

TEST_F(WidgetTest, MaskHitsWhereItsFirstByteExceedsTheThreshold)
{
    // 2x2 mask, 4 bytes per pixel, rows bottom-up: only the first byte of a pixel counts.
    auto pixels = PixelBuffer(new uint8_t[16]{200, 255, 255, 255, 201, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0});
    auto mask = std::make_shared<Image>();
    mask->SetPixels(2, 2, 4, kPixel8888, true, pixels);
    ProbeWidget widget("w");
    widget.SetRect(10, 20, 4, 4);
    widget.SetHitMask(mask);
    struct Case {
        GamePoint point;
        bool hit;
    };
    // The mask is read at the offset from the rect's corner, without scaling. So (12,20) misses
    // even though it lies inside the 4 by 4 rect, because the mask is only 2 pixels wide.
    const Case cases[] = {
        {{10, 20}, false}, {{11, 20}, true},  {{10, 21}, false}, {{11, 21}, true},
        {{12, 20}, false}, {{14, 24}, false}, {{9, 20}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widget.HitTest(c.point), c.hit) << PointText(c.point);
    // A higher threshold changes which mask pixels count, so the two points that both hit before
    // now differ.
    widget.SetHitThreshold(254);
    EXPECT_TRUE(widget.HitTest({11, 21}));
    EXPECT_FALSE(widget.HitTest({11, 20}));

    // A mask without readable pixels leaves the decision to the rectangle.
    widget.SetHitMask(std::make_shared<Image>());
    // An empty Image has no pixels to read, so the corner (14,24), which missed with the mask, now
    // hits by the rectangle alone.
    EXPECT_TRUE(widget.HitTest({14, 24}));
}

TEST_F(WidgetTest, DragClampsToTheScreenAndRebasesAtTheEdge)
{
    ProbeWidget widget("w");
    widget.SetRect(90, 80, 50, 30);
    // The press grabs at offset (10,20) from the corner, and the host counts one switch to the
    // pressed cursor.
    EXPECT_TRUE(widget.MouseDown({100, 100}));
    EXPECT_EQ(host.cursorPressed, 1);
    // With the grab offset, x would be 790. It is clamped so the right edge stays at 800, giving
    // 750.
    widget.MouseMove({800, 100});
    EXPECT_EQ(widget.GetPosition(), GamePoint(750, 80));
    EXPECT_EQ(widget.GetRect(), IntRect(750, 80, 50, 30));
    // The grab offset was rebased at the edge to 50, so 790 maps to 740. Without rebasing, 790 −
    // 10 = 780 would clamp to 750 again.
    widget.MouseMove({790, 100});
    EXPECT_EQ(widget.GetPosition(), GamePoint(740, 80));
    widget.MouseMove({-500, -500});
    EXPECT_EQ(widget.GetPosition(), GamePoint(0, 0));
    widget.MouseUp({0, 0});
    EXPECT_FALSE(widget.IsPressed());
    // After MouseUp the widget is no longer pressed, so moves do not drag it.
    widget.MouseMove({300, 300});
    EXPECT_EQ(widget.GetPosition(), GamePoint(0, 0));
}

TEST_F(WidgetTest, FrozenWidgetIsPressedButNotDragged)
{
    ProbeWidget widget("w");
    widget.SetRect(10, 10, 20, 20);
    // _freeze keeps the press but blocks any movement of the widget.
    widget._freeze = true;
    EXPECT_TRUE(widget.MouseDown({15, 15}));
    widget.MouseMove({200, 200});
    EXPECT_EQ(widget.GetPosition(), GamePoint(10, 10));
    EXPECT_TRUE(widget.IsPressed());
}

TEST_F(WidgetTest, HoverFollowsThePointAndSwitchesTheCursor)
{
    ProbeWidget widget("w");
    widget.SetRect(10, 10, 20, 20);
    widget.MouseMove({15, 15});
    EXPECT_TRUE(widget.IsUnderMouse());
    EXPECT_EQ(host.cursorActive, 1);
    // Once _static is set, a further hover leaves the active-cursor count at 1.
    widget._static = true;
    widget.MouseMove({16, 16});
    EXPECT_EQ(host.cursorActive, 1);
    widget.MouseMove({-100, -100});
    EXPECT_FALSE(widget.IsUnderMouse());
}

// A parent with two overlapping children and a grandchild, linked by hand as a layer would.
class TreeTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Children are built at offset (10,10) inside the parent, with b listed before a so that
        // name order and file order differ.
        layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
            <Probe name="parent" x="0" y="500" w="200" h="100"><Controls>
              <Probe name="b" x="10" y="10" w="50" h="50"><Controls>
                <Probe name="grand" x="0" y="0" w="5" h="5"/>
              </Controls></Probe>
              <Probe name="a" x="10" y="10" w="50" h="50"/>
            </Controls></Probe>
          </Controls></Layer></GUI>)",
                          "L");
        ASSERT_NE(layer, nullptr);
        parent = Find(layer, "parent");
        a = Find(layer, "a");
        b = Find(layer, "b");
        grand = Find(layer, "grand");
        ASSERT_TRUE(parent && a && b && grand);
        // Clearing the record drops the calls made while loading, so each test sees only its own.
        Calls().clear();
    }
    Layer* layer = nullptr;
    ProbeWidget *parent = nullptr, *a = nullptr, *b = nullptr, *grand = nullptr;
};

TEST_F(TreeTest, ChildrenTakeThePressTogetherAndTheParentStartsNone)
{
    // This point lies in both a and b, which overlap, and the press goes to each of them and to
    // grand.
    const GamePoint inBoth{20, 200};
    EXPECT_TRUE(parent->MouseDown(inBoth));
    EXPECT_TRUE(a->IsPressed());
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FALSE(parent->IsPressed());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"parent:MouseDown", "a:MouseDown", "b:MouseDown", "grand:MouseDown"}));
}

TEST_F(TreeTest, StaticWidgetHitByNobodyDoesNotTakeThePress)
{
    parent->_static = true;
    // (150,110) lies inside the parent but in no child. A static parent declines that press, while
    // a non-static one takes it.
    EXPECT_FALSE(parent->MouseDown({150, 110}));
    EXPECT_FALSE(parent->IsPressed());
    parent->_static = false;
    EXPECT_TRUE(parent->MouseDown({150, 110}));
    EXPECT_TRUE(parent->IsPressed());
}

TEST_F(TreeTest, InvisibleWidgetDrawsNothingButStillGetsInput)
{
    parent->AddEffect("sparkle");
    // An invisible widget skips drawing itself, its children and its effects, yet MouseDown still
    // returns true.
    parent->setVisible(false);
    parent->DrawTree();
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_TRUE(parent->MouseDown({150, 110}));
}

TEST_F(TreeTest, DrawTreeDrawsSelfThenChildrenInNameOrderThenEffects)
{
    parent->AddEffect("sparkle");
    parent->DrawTree();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"parent:Draw", "a:Draw", "b:Draw", "grand:Draw"}));
    // The effect is drawn at the parent's position after the whole subtree, with y already counted
    // from the top.
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"effects at 0,100", "effects end"}));
}

TEST_F(TreeTest, ClipRequestHoldsForOneTreeDraw)
{
    // The clip request lasts for one DrawTree only, so the second draw adds no clip. The record
    // stays at one clip and one unclip, while b draws both times.
    parent->clipInDraw = true;
    parent->DrawTree();
    parent->clipInDraw = false;
    parent->DrawTree();
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"clip 1,2,3,4", "unclip"}));
    EXPECT_EQ(b->draws, 2);
}

TEST_F(WidgetTest, MainBannerSkipsOnlyItsOwnDraw)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="Menu"><Controls>
        <Probe name="MainBanner" w="10" h="10"><Controls><Probe name="flag"/></Controls></Probe>
      </Controls></Layer></GUI>)",
                             "Menu");
    ASSERT_NE(layer, nullptr);
    Calls().clear();
    layer->getWidget("MainBanner")->AddEffect("glow");
    layer->getWidget("MainBanner")->DrawTree();
    // A widget named MainBanner on the Menu layer skips its own Draw but still draws its child and
    // its effects.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"flag:Draw"}));
    EXPECT_EQ(painter.calls.size(), 2u);
}

TEST_F(TreeTest, ColourAndActivityReachDirectChildrenOnly)
{
    parent->setColor(Color(1, 2, 3, 4));
    EXPECT_EQ(parent->GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(a->GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(grand->GetColor(), Color());

    b->setVisible(false);
    // SetActive leaves the parent itself active and changes only its visible direct children. The
    // invisible b and the grandchild stay active.
    parent->SetActive(false);
    EXPECT_TRUE(parent->IsActive());
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    EXPECT_TRUE(grand->IsActive());
}

TEST_F(TreeTest, SetPositionCountsFromTheTopAndCarriesDirectChildren)
{
    // y 500 becomes 100 from the top. Child a then sits at 100 + 10 = 110 across and 100 + 100 −
    // 10 = 190 down.
    parent->SetPosition({100, 500});
    EXPECT_EQ(parent->GetPosition(), GamePoint(100, 100));
    EXPECT_EQ(a->GetPosition(), GamePoint(110, 190));
    EXPECT_EQ(a->GetRect(), IntRect(110, 190, 50, 50));
}

TEST_F(TreeTest, ChildFollowsItsParentOnTheNextMouseMove)
{
    parent->SetRect(300, 300, 200, 100);
    // SetRect moves only the parent, so the grandchild keeps its old place until the tree is laid
    // out again.
    EXPECT_EQ(grand->GetPosition(), GamePoint(10, 240));
    // The next MouseMove lays out the whole subtree. For example, grand gets b's y of 390 plus b's
    // height of 50, which is 440.
    parent->MouseMove({0, 0});
    EXPECT_EQ(a->GetPosition(), GamePoint(310, 390));
    EXPECT_EQ(b->GetPosition(), GamePoint(310, 390));
    EXPECT_EQ(grand->GetPosition(), GamePoint(310, 440));
}

TEST_F(TreeTest, DraggedChildStaysUnderThePointer)
{
    EXPECT_TRUE(a->MouseDown({20, 200}));
    a->MouseMove({30, 210});
    EXPECT_EQ(a->GetPosition(), GamePoint(20, 200));
    // Dragging places the widget at the pointer minus the grab offset, so repeating the same move
    // does not add up.
    a->MouseMove({30, 210});
    EXPECT_EQ(a->GetPosition(), GamePoint(20, 200));
    a->MouseUp({30, 210});
    // A child placed by dragging is not pulled back to its layout offset when the parent next
    // moves.
    parent->MouseMove({0, 0});
    EXPECT_EQ(a->GetPosition(), GamePoint(20, 200));
}

TEST_F(TreeTest, DestroyedWidgetLeavesNoPointerBehind)
{
    g_InputWidgets.Add(b);
    // Removing b also removes grand, drops b from g_InputWidgets and unlinks it from the parent,
    // so no later draw reaches it.
    layer->RemoveWidget("b");
    EXPECT_EQ(layer->getWidget("b"), nullptr);
    EXPECT_EQ(layer->getWidget("grand"), nullptr);
    EXPECT_FALSE(g_InputWidgets.Contains("b"));
    EXPECT_EQ(parent->GetChildren(), (std::vector<Widget*>{a}));
    parent->DrawTree();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"parent:Draw", "a:Draw"}));
}

// A child whose press removes its sibling: the press goes to the parent directly, or through the broadcast.
class SiblingRemovalTest : public TreeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SiblingRemovalTest, RemovedChildIsNotCalledAgain)
{
    // Removing the sibling mid-press must stop b from being called afterwards. The parameter
    // chooses between a direct parent press (false) and the layer broadcast (true).
    a->onMouseDown = [this] { layer->RemoveWidget("b"); };
    if (GetParam()) {
        layer->RegisterInput();
        InputBroadcastMouseDown({30, 200});
    } else {
        parent->MouseDown({30, 200});
    }
    EXPECT_EQ(layer->getWidget("b"), nullptr);
    for (const std::string& call : Calls())
        EXPECT_EQ(call.find("b:"), std::string::npos) << call;
}

INSTANTIATE_TEST_SUITE_P(ThroughParentOrBroadcast, SiblingRemovalTest, ::testing::Bool());

} // namespace
} // namespace guitest
