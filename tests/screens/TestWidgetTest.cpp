/*
 * Tests TestWidget, a page that loads a MediaText block from "mediaText.xml" and draws it centred,
 * with a scale and an alpha set by a progress value. The fixture changes into the test's folder
 * with POSIX getcwd and chdir, and changes back in TearDown. Each test writes its own file. Drawn
 * turns what one Draw sends to the recording renderer into a bounding box of vertex eye positions
 * plus the first vertex's alpha.
 */
#include "ScreensFixture.h"

#include "screens/MediaText.h"
#include "screens/TestWidget.h"

#include <unistd.h>

namespace {

using screenstest::ScreensTest;

// The page reads "mediaText.xml" from the working folder: the test's own folder here.
class TestWidgetTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // saved holds up to 4096 bytes; the test stops if the path does not fit or the change of
        // folder fails.
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(saved), 0);
        ScreensTest::TearDown();
    }
    std::unique_ptr<TestWidget> MakePage(const std::string& text)
    {
        WriteFile("mediaText.xml", "<Root><MediaText><Text>" + text + "</Text></MediaText></Root>");
        return Make<TestWidget>(R"(<TestWidget name="Page"/>)");
    }
    struct Box {
        // The bounds start inverted so the first vertex sets all four; an alpha of -1 means no
        // vertex was drawn.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        int alpha = -1;
    };
    // The extent of every glyph drawn, and the alpha of the first vertex.
    Box Drawn(TestWidget& page)
    {
        recording->Forget();
        page.Draw();
        Box box;
        for (const auto& draw : recording->draws)
            for (const auto& vertex : draw.vertices) {
                box.x0 = std::min(box.x0, vertex.eyeX);
                box.x1 = std::max(box.x1, vertex.eyeX);
                box.y0 = std::min(box.y0, vertex.eyeY);
                box.y1 = std::max(box.y1, vertex.eyeY);
                if (box.alpha < 0)
                    box.alpha = widgetstest::Alpha(vertex.color);
            }
        return box;
    }
    char saved[4096] = {};
};

TEST_F(TestWidgetTest, BlockGrowsAboutItsCentreAndFades)
{
    auto page = MakePage(R"(<string font="test">ABCD</string>)");
    ASSERT_NE(page->GetMedia(), nullptr);
    // At progress 0 the four letters span 40 pixels, from 380 to 420 around x 400, and the block's
    // vertical centre is 200 plus half its 20 pixel line.
    const Box still = Drawn(*page);
    EXPECT_EQ(still.alpha, 0) << "progress 0: invisible";
    EXPECT_NEAR(still.x0, 380.0f, 0.01f) << "centred on x = 400";
    EXPECT_NEAR(still.x1, 420.0f, 0.01f);
    const float centreY = 200.0f + 20.0f / 2.0f;

    page->GetMedia()->SetProgress(0.5f);
    const Box grown = Drawn(*page);
    EXPECT_EQ(grown.alpha, 255);
    // Half way, the block is scaled by 1.25 about that centre: 40 x 1.25 = 50 pixels, from 375 to
    // 425.
    EXPECT_NEAR(grown.x0, 375.0f, 0.01f) << "1.25 times the size";
    EXPECT_NEAR(grown.x1, 425.0f, 0.01f);
    EXPECT_NEAR(grown.y0 - centreY, 1.25f * (still.y0 - centreY), 0.01f);
    EXPECT_NEAR(grown.y1 - centreY, 1.25f * (still.y1 - centreY), 0.01f);

    // Past the end of the curve, alpha is 0 as at progress 0.
    page->GetMedia()->SetProgress(1.7f);
    EXPECT_EQ(Drawn(*page).alpha, 0) << "past the end the block stays invisible";
}

TEST_F(TestWidgetTest, AlphaFollowsTheCurve)
{
    auto page = MakePage(R"(<string font="test">A</string>)");
    ASSERT_NE(page->GetMedia(), nullptr);
    // Alpha over t in nineteenths: 0 at the start, full from 1/19 to 15/19, then 240 at 16/19 and
    // 180 at 18/19, down to 0 at 1. Each value is checked within 1 and must stay within 0 to 255.
    const struct {
        float t;
        int alpha;
    } cases[] = {{0.0f, 0}, {1.0f / 19.0f, 255}, {0.5f, 255}, {15.0f / 19.0f, 255}, {16.0f / 19.0f, 240},
                 {18.0f / 19.0f, 180}, {1.0f, 0}};
    for (const auto& c : cases) {
        // Only alpha is checked; the position is just something for ApplyEffect to work on.
        float x = 10.0f, y = -4.0f;
        int alpha = -1;
        page->GetMedia()->ApplyEffect(x, y, alpha, c.t);
        EXPECT_NEAR(alpha, c.alpha, 1) << c.t;
        EXPECT_GE(alpha, 0);
        EXPECT_LE(alpha, 255);
    }
}

TEST_F(TestWidgetTest, PageAdvancesOncePerFrameWhateverUpdatesIt)
{
    auto page = MakePage(R"(<string font="test">A</string>)");
    ASSERT_NE(page->GetMedia(), nullptr);
    // Each frame runs both the layer's Update and a controller Step, yet 10 frames of 0.1 s give
    // 0.2: the page advances 0.02 once per frame, not once per call.
    for (int i = 0; i < 10; ++i) {
        page->Update(0.1f);  // the layer's update
        Step(0.1f);
    }
    EXPECT_NEAR(page->GetMedia()->GetProgress(), 0.2f, 1e-5f);
    // "Reset" sets progress back to 0; an unrelated message leaves the controller running, so one
    // more Step adds 0.02.
    page->AcceptMessage(Message("Reset"));
    EXPECT_EQ(page->GetMedia()->GetProgress(), 0.0f) << "played again from the start";
    page->AcceptMessage(Message("Other"));
    Step(0.1f);
    EXPECT_NEAR(page->GetMedia()->GetProgress(), 0.02f, 1e-5f);
}

TEST_F(TestWidgetTest, EarlierLinesLieAboveLaterOnes)
{
    // Two lines of different fonts and lengths give one draw each, with the last line's draw
    // recorded first.
    auto page = MakePage(R"(<string font="test">AB</string><string font="tall">ABCDEF</string>)");
    ASSERT_NE(page->GetMedia(), nullptr);
    page->GetMedia()->SetProgress(0.5f);
    recording->Forget();
    page->Draw();
    ASSERT_EQ(recording->draws.size(), 2u);
    const auto last = widgetstest::LowerLeft(recording->draws[0]);
    const auto first = widgetstest::LowerLeft(recording->draws[1]);
    EXPECT_LT(last.second, first.second) << "the last line is drawn first, lowest";
    EXPECT_LT(last.first, first.first) << "each line is centred: the longer one starts further left";
}

TEST_F(TestWidgetTest, MissingOrBrokenFileLeavesAnEmptyPage)
{
    const struct {
        const char* file;  // null: no file at all
        const char* logged;
    } cases[] = {
        {nullptr, "cannot read \"mediaText.xml\""},
        {"<Root><Other/></Root>", "no \"MediaText\""},
        {"<Root><MediaText>", "cannot read \"mediaText.xml\""},
    };
    for (const auto& c : cases) {
        // The file is removed first so an earlier case's file cannot leak in; the page must still
        // run and draw with no media.
        std::remove((dir + "/mediaText.xml").c_str());
        if (c.file)
            WriteFile("mediaText.xml", c.file);
        auto page = Make<TestWidget>(R"(<TestWidget name="Page"/>)");
        EXPECT_EQ(page->GetMedia(), nullptr) << c.logged;
        EXPECT_GE(LogCount(c.logged), 1) << c.logged;
        Run(3, 0.5f);
        page->Draw();
    }
    // A MediaText without its Text child is an empty block.
    auto page = MakePage("");
    // The file is then rewritten with an empty MediaText, and a new page replaces the first.
    WriteFile("mediaText.xml", "<Root><MediaText/></Root>");
    page = Make<TestWidget>(R"(<TestWidget name="Page"/>)");
    ASSERT_NE(page->GetMedia(), nullptr);
    recording->Forget();
    page->Draw();
    // An empty block issues no draw calls.
    EXPECT_TRUE(recording->draws.empty());
}

TEST_F(TestWidgetTest, ControllerGoesWithItsWidget)
{
    auto page = MakePage(R"(<string font="test">A</string>)");
    Step(0.1f);
    // The page is destroyed right after its first step, and ten more steps must leave no
    // controller active.
    page.reset();
    Run(10, 0.1f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

} // namespace
