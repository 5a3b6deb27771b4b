/*
 * Tests GUI::Slider as built from XML through the button fixture. The tests cover SetPos and
 * GetPos converting between percentages and pixels on a 181-pixel track, dragging the knob with a
 * percentage posted on every move, clicks on the bar, drawing the fill cut at the value, and a
 * slider that has no track. SetUp registers the textures that the slider's XML names, so
 * MakeSlider must run after it. PostedPercents drains the global message queue, so each call sees
 * only the messages posted since the previous call.
 */
#include "ButtonFixture.h"

#include "widgets/Slider.h"

namespace {

using buttontest::ButtonTest;
using GUI::Slider;

class SliderTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // The track picture is 199 pixels wide, but the test below asserts that the usable track
        // length is 181.
        AddTexture("#Track", 199, 20);
        AddMaskedTexture("#Fill", 199, 20, 6);
        AddTexture("#Knob", 16, 24);
        AddTexture("#KnobOver", 16, 24);
    }

    // Track of 181 pixels at (100, 300) from the bottom; the knob sits 4 pixels lower than the bar.
    std::unique_ptr<Slider> MakeSlider()
    {
        return Make<Slider>(R"(<Slider name="Volume"><position x="100" y="300"/>)"
                            R"(<manipulatorOffset><point x="0" y="-4"/></manipulatorOffset>)"
                            R"(<state inactive="#Track" active="#Fill" manipulator_n="#Knob" manipulator_a="#KnobOver"/>)"
                            R"(</Slider>)");
    }

    std::vector<int> PostedPercents()
    {
        // Reading empties g_MessageQueue. Every message must come from the slider named "Volume",
        // and only its integer parameter is kept, in the order it was posted.
        std::vector<int> percents;
        Message message;
        while (g_MessageQueue.PopFront(message)) {
            EXPECT_EQ(message.getPublisher(), "Volume");
            percents.push_back(message.getIntegerParam());
        }
        return percents;
    }
};

TEST_F(SliderTest, SetPosAndGetPosSpeakPercent)
{
    auto slider = MakeSlider();
    ASSERT_EQ(slider->GetTrackLength(), 181);
    // Percent to pixels rounds, and pixels back to percent truncates. For "50", 181 × 0.5 = 90.5
    // gives 91, and 91 × 100 / 181 = 50.3 answers 50. For "33", 59.7 gives 60, which answers 33.
    // Text that is not a number sets 0.
    const struct {
        const char* data;
        int value;
        const char* answer;
    } cases[] = {{"50", 91, "50"}, {"0", 0, "0"}, {"100", 181, "100"}, {"33", 60, "33"}, {"loud", 0, "0"},
                 // A script's percentage outside 0..100 keeps the manipulator on the track.
                 {"250", 181, "100"}, {"-20", 0, "0"}, {"2147483647", 181, "100"}};
    for (const auto& c : cases) {
        slider->AcceptMessage(Message("SetPos", c.data));
        EXPECT_EQ(slider->GetValue(), c.value) << c.data;
        EXPECT_EQ(slider->QueryState(Message("GetPos")).getData(), c.answer) << c.data;
    }
    // Only the non-numeric "loud" is logged. Out-of-range numbers are clamped silently.
    EXPECT_EQ(LogCount("needs a percentage"), 1);
    EXPECT_EQ(slider->QueryState(Message("GetPos")).getPublisher(), "Volume");
    EXPECT_TRUE(PostedPercents().empty()) << "commands post nothing";
}

TEST_F(SliderTest, DragIsClampedToTheTrackAndPostsOnEveryMove)
{
    auto slider = MakeSlider();
    // The knob starts at x 100 at value 0 and is 16 wide, so x 105 lies on it.
    const GamePoint knob{105, 300};
    slider->MouseMove(knob);
    EXPECT_EQ(slider->GetManipulatorState(), Slider::kHovered);
    ASSERT_TRUE(slider->MouseDown(knob));
    EXPECT_EQ(slider->GetManipulatorState(), Slider::kPressed);
    // The value follows the pointer's distance from where the knob was grabbed: 150 − 105 = 45 px,
    // and 45 × 100 / 181 = 24.9 posts 24. 200 − 105 = 95 px posts 52. A move that changes nothing,
    // such as 150 twice, still posts.
    for (const int x : {150, 150, 400, 700, 200, -50, 0, 105})
        slider->MouseMove(GamePoint{x, 300});
    // 45 px of 181, again, past the end twice, back to 95 px, past the start twice, back to the start.
    EXPECT_EQ(PostedPercents(), (std::vector<int>{24, 24, 100, 100, 52, 0, 0, 0}));
    slider->MouseUp(GamePoint{105, 300});
    // The drag ended back at the grab point, so the value is 0 again. The pointer is still over
    // the knob, so it returns to hovered rather than normal.
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(slider->GetManipulatorState(), Slider::kHovered);
}

TEST_F(SliderTest, ClickOnTheBarJumpsThereButIsNotTaken)
{
    auto slider = MakeSlider();
    // The knob centres on the click: 158 − 100 − 8 (half the knob) = 50 px, which posts 27.
    // MouseDown returns false, so the click is not taken.
    EXPECT_FALSE(slider->MouseDown(GamePoint{158, 310}));
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(PostedPercents(), std::vector<int>{27});
    // A transparent corner of the bar, and places off it, change nothing.
    for (const GamePoint& p : {GamePoint{102, 302}, GamePoint{250, 350}, GamePoint{99, 310}}) {
        EXPECT_FALSE(slider->MouseDown(p));
        EXPECT_EQ(slider->GetValue(), 50);
    }
    // Near the end the jump stays on the track.
    EXPECT_FALSE(slider->MouseDown(GamePoint{298, 310}));
    EXPECT_EQ(slider->GetValue(), 181);
    EXPECT_EQ(PostedPercents(), std::vector<int>{100});
}

TEST_F(SliderTest, DrawsTheFillCutAtTheValue)
{
    auto slider = MakeSlider();
    slider->AcceptMessage(Message("SetPos", "50"));
    recording->Forget();
    slider->Draw();
    const std::vector<buttontest::Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u) << "fill, bar, knob";
    // The fill is cut in proportion: 199 × 91 / 181 = 100.05, giving a width of 100.
    EXPECT_FLOAT_EQ(quads[0].x1 - quads[0].x0, 100.0f) << "91 / 181 of the fill picture";
    EXPECT_FLOAT_EQ(quads[1].x1 - quads[1].x0, 199.0f);
    // The knob's left edge is 100 + 91 = 191, and its bottom is 300 − 4 from the manipulator
    // offset.
    EXPECT_FLOAT_EQ(quads[2].x0, 191.0f) << "the knob at the value";
    EXPECT_FLOAT_EQ(quads[2].y0, 296.0f);
}

TEST_F(SliderTest, SliderWithoutTrackAnswersZero)
{
    // Without a position or a track texture, the track length is 0. Every value stays 0, yet the
    // knob at the origin still takes a press at (5, 5).
    auto slider = Make<Slider>(R"(<Slider name="Volume"><state manipulator_n="#Knob"/></Slider>)");
    ASSERT_NE(slider, nullptr);
    slider->AcceptMessage(Message("SetPos", "70"));
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(slider->QueryState(Message("GetPos")).getData(), "0");
    EXPECT_TRUE(slider->MouseDown(GamePoint{5, 5}));
    slider->MouseMove(GamePoint{50, 5});
    // Dragging on a zero-length track still posts, but it posts 0.
    EXPECT_EQ(PostedPercents(), std::vector<int>{0});
    slider->Draw();
    EXPECT_EQ(LogCount("no \"inactive\" texture"), 1);
}

} // namespace
