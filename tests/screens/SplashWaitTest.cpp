/*
 * Checks the splash wait widget's two ways of ending a view: a mouse release, and a three-second
 * clock. Results are read from the message queue. A "View" message arms the release and starts a
 * controller that the fixture's Step drives. "StartTimer" starts a separate clock that the
 * widget's own Update drives. Each ending posts one "Panel/press", and the tests pin down when the
 * clock fires, that a restart resets it, that both clocks post on their own, and that the
 * controller dies with the widget.
 */
#include "ScreensFixture.h"

#include "screens/SplashWait.h"

namespace {

using screenstest::ScreensTest;
using SplashWaitTest = ScreensTest;

const char* const kXml = R"(<SplashWait name="Wait"/>)";
// The single post every ending produces, as Posted formats it: publisher "Panel", data "press".
const std::vector<std::string> kOnePress = {"Panel/press"};

TEST_F(SplashWaitTest, ReleaseEndsTheViewAndTheControllerCountsOnlyViewingTime)
{
    auto wait = Make<SplashWait>(kXml);
    Run(10, 0.1f);  // not viewing: nothing counted
    wait->AcceptMessage(Message("View"));
    Run(10, 0.1f);
    EXPECT_TRUE(Posted().empty());
    wait->MouseUp(GamePoint{5, 5});
    EXPECT_EQ(Posted(), kOnePress);
    wait->MouseUp(GamePoint{5, 5});
    EXPECT_TRUE(Posted().empty()) << "a release without a view posts nothing";

    // A second view: 2 more seconds of viewing make 3 s in all.
    wait->AcceptMessage(Message("View"));
    // With the 1 s counted during the first view, these 15 steps of 0.125 s bring the viewing time
    // to about 2.875 s.
    Run(15, 0.125f);
    EXPECT_TRUE(Posted().empty()) << "1.875 s so far";
    Step(0.125f);
    EXPECT_EQ(Posted(), kOnePress) << "the update that reaches 3 s posts";
    // Posting by the controller's clock also ends the view.
    EXPECT_FALSE(wait->IsViewing());

    // The controller has finished: a later view ends only with a release.
    Run(3, 1.0f);
    // Once the controller has fired, even 5 s more of viewing posts nothing; only the release
    // below ends this view.
    wait->AcceptMessage(Message("View"));
    Run(5, 1.0f);
    EXPECT_TRUE(Posted().empty());
    wait->MouseUp(GamePoint{0, 0});
    EXPECT_EQ(Posted(), kOnePress);
}

TEST_F(SplashWaitTest, TimerPostsOnTheFirstUpdateAfterThreeSeconds)
{
    // Each case feeds the listed update lengths straight to the widget's Update after StartTimer,
    // then counts the posts.
    const struct {
        std::vector<float> steps;
        int posts;
    } cases[] = {
        {{1.0f, 1.0f, 1.0f}, 0},        // exactly 3 s: not yet
        {{1.0f, 1.0f, 1.0f, 0.01f}, 1},
        {{3.5f, 3.5f}, 1},              // stopped after posting
        {{0.25f, 3.0f}, 1},
    };
    for (const auto& c : cases) {
        // A fresh widget per case, so no clock carries over, and Posted drains the queue between
        // cases.
        auto wait = Make<SplashWait>(kXml);
        wait->AcceptMessage(Message("StartTimer"));
        for (float step : c.steps)
            wait->Update(step);
        EXPECT_EQ(Posted().size(), std::size_t(c.posts)) << c.steps.size();
    }
}

// Two 2.5 s halves would pass 3 s if the second StartTimer kept the old count; the post comes only
// 0.6 s into the restarted clock.
TEST_F(SplashWaitTest, StartTimerRestartsARunningTimer)
{
    auto wait = Make<SplashWait>(kXml);
    wait->AcceptMessage(Message("StartTimer"));
    wait->Update(2.5f);
    wait->AcceptMessage(Message("StartTimer"));
    wait->Update(2.5f);
    EXPECT_TRUE(Posted().empty());
    wait->Update(0.6f);
    EXPECT_EQ(Posted(), kOnePress);
}

// The widget's Update drives the StartTimer clock and Step drives the View controller, so within
// four 1 s frames both pass 3 s and each posts once.
TEST_F(SplashWaitTest, ViewAndTimerTogetherPostTwice)
{
    auto wait = Make<SplashWait>(kXml);
    wait->AcceptMessage(Message("View"));
    wait->AcceptMessage(Message("StartTimer"));
    for (int i = 0; i < 4; ++i) {
        wait->Update(1.0f);
        Step(1.0f);
    }
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Panel/press", "Panel/press"}));
}

TEST_F(SplashWaitTest, ControllerGoesWithItsWidget)
{
    auto wait = Make<SplashWait>(kXml);
    wait->AcceptMessage(Message("View"));
    Step(1.0f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 1u);
    // Destroying the widget must take its controller along: the following steps neither post nor
    // leave it active.
    wait.reset();
    Run(10, 1.0f);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

} // namespace
