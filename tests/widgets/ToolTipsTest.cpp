/*
 * Tests tooltip fading and placement against the fixture's recording render device. The fade tests
 * drive UpdateToolTipFade in steps and read the shared g_ToolTipFade state, so each case first
 * resets it or calls ShowFor. The drawing tests run a hover, clear the recording, draw once, and
 * then find each draw by the texture it used. Positions are the lowest x and y a draw touches, and
 * y grows upward here: "near the top" is a point at y 550 of a 600-high screen.
 */
#include "WidgetsFixture.h"

#include <cmath>

namespace widgetstest {
namespace {

// Registers the framed tooltip's frame and its four arrows. The arrows have different sizes, so a
// wrongly chosen arrow also shows up as a wrong position.
class ToolTipsTest : public WidgetsTest {
protected:
    // SharedTexture hands back the texture already registered under an id, so every test gets the
    // same five pointers for the whole run.
    void SetUp() override
    {
        WidgetsTest::SetUp();
        frame = SharedTexture("ramkaToolTip", 64, 64);
        left = SharedTexture("strelaLeftToolTip", 20, 30);
        right = SharedTexture("strelaRightToolTip", 22, 30);
        bottom = SharedTexture("strelaBottomToolTip", 30, 20);
        top = SharedTexture("strelaTopToolTip", 32, 20);
    }
    // A hover long enough that the framed tooltip shows.
    static void ShowFor(float seconds)
    {
        // The earlier hover, owner and alpha are cleared first, so the tooltip appears only
        // because of this hover. The third argument is the hide time, and the fourth equals the
        // delay passed to DrawFramedToolTip.
        g_ToolTipFade = ToolTipFade();
        UpdateToolTipFade(0.0f, true, 9.7f, 1.25f, 3.0f, 0);
        UpdateToolTipFade(seconds, true, 9.7f, 1.25f, 3.0f, 0);
    }

public:
    RectangleTexture* frame = nullptr;
    RectangleTexture* left = nullptr;
    RectangleTexture* right = nullptr;
    RectangleTexture* bottom = nullptr;
    RectangleTexture* top = nullptr;
};

// The stepped hover stays hidden until the delay has passed. It is partly faded at 1.4 s and full
// by 1.65 s, stays full until the 9.7 s hide time, and is gone by 10.1 s.
TEST_F(ToolTipsTest, HoverWaitsFadesInWithOneSoundAndFadesOutAfterTheHideTime)
{
    struct Sample {
        float time;
        float minAlpha, maxAlpha;
    };
    const Sample samples[] = {
        {0.5f, 0, 0}, {1.2f, 0, 0}, {1.4f, 1, 254}, {1.65f, 255, 255}, {9.6f, 255, 255},
        {9.9f, 1, 254}, {10.1f, 0, 0}, {11.0f, 0, 0},
    };
    const float dt = 0.01f;
    float time = 0.0f;
    for (const Sample& sample : samples) {
        // The half-step margin stops float rounding in the summed 0.01 s steps from adding or
        // skipping a step. For example, the loop stops once time reaches about 1.4, because 1.4 +
        // 0.005 is not below 1.4.
        while (time + dt / 2 < sample.time) {
            UpdateToolTipFade(dt, true, 9.7f, 1.25f, 3.0f, 0);
            time += dt;
        }
        SCOPED_TRACE(sample.time);
        EXPECT_GE(g_ToolTipFade.alpha, sample.minAlpha);
        EXPECT_LE(g_ToolTipFade.alpha, sample.maxAlpha);
    }
    // The whole hover, fade out included, plays exactly one sound.
    EXPECT_EQ(PlayedSamples(), std::vector<std::string>{"ToolTipMatch3"});
}

TEST_F(ToolTipsTest, AnotherOwnerOrTheEndOfTheHoverStartsFromZero)
{
    struct Case {
        bool hovering;
        int owner;
    };
    // Both hovering for another owner (2) and ending the hover must drop a shown tooltip straight
    // to alpha 0 and restart the hover time. The owner passed is then stored.
    for (const Case& c : {Case{true, 2}, Case{false, 0}}) {
        ShowFor(3.0f);
        ASSERT_GT(g_ToolTipFade.alpha, 0.0f);
        UpdateToolTipFade(0.5f, c.hovering, 9.7f, 1.25f, 3.0f, c.owner);
        EXPECT_EQ(g_ToolTipFade.alpha, 0.0f);
        EXPECT_EQ(g_ToolTipFade.hoverTime, 0.0f);
        EXPECT_EQ(g_ToolTipFade.owner, c.owner);
    }
    // Without a hide time the tooltip stays.
    g_ToolTipFade = ToolTipFade();
    // A hide time of -1 with 100 half-second steps (50 s in all) still leaves the tooltip fully
    // shown.
    for (int i = 0; i < 100; ++i)
        UpdateToolTipFade(0.5f, true, -1.0f, 1.25f, 3.0f, 0);
    EXPECT_EQ(g_ToolTipFade.alpha, 255.0f);
}

TEST_F(ToolTipsTest, FramedTooltipGoesWhereTheBoundsLeaveRoom)
{
    struct Case {
        const char* what;
        int x, y;
        int boxX, boxY;
        // This member pointer names which fixture arrow the case expects, so that the check can
        // count draws with that texture.
        RectangleTexture* ToolTipsTest::*arrow;
        int arrowX, arrowY;
    };
    // Box 200 x 100, distance 0, bounds the whole screen.
    const Case cases[] = {
        {"room everywhere: above", 400, 300, 300, 307, &ToolTipsTest::bottom, 385, 308},
        {"near the top: below", 400, 550, 300, 430, &ToolTipsTest::top, 384, 514},
        {"near the left: to the right", 50, 300, 63, 250, &ToolTipsTest::left, 53, 285},
        {"near the right: to the left", 760, 300, 544, 250, &ToolTipsTest::right, 725, 285},
        {"top-left corner: below, arrow at the corner", 50, 560, 9, 440, &ToolTipsTest::top, 34, 524},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowFor(2.0f);
        // The draws from earlier cases are dropped, so the counts below cover this one draw call
        // only.
        recording->Forget();
        DrawFramedToolTip(c.x, c.y, 200, 100, 0.0f, nullptr, 0, 0, 800, 600, 0, 1.25f);
        const auto slices = DrawsWith(frame);
        // The box is drawn as nine slices from the frame texture, and the fifth slice is the
        // centre, 25 pixels inside the box's corner.
        ASSERT_EQ(slices.size(), 9u);
        EXPECT_EQ(LowerLeft(*slices[0]), std::make_pair(float(c.boxX), float(c.boxY)));
        EXPECT_EQ(LowerLeft(*slices[4]), std::make_pair(float(c.boxX + 25), float(c.boxY + 25)));
        const auto arrows = DrawsWith(this->*c.arrow);
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(LowerLeft(*arrows[0]), std::make_pair(float(c.arrowX), float(c.arrowY)));
        // Nine slices plus one arrow make ten draws, so no second arrow was drawn.
        EXPECT_EQ(recording->draws.size(), 10u) << "one arrow only";
        // Drawing must leave the vertex colour at opaque white, or later draws would come out
        // tinted or faded.
        EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    }
}

TEST_F(ToolTipsTest, FramedTooltipWaitsForTheDelayAndFadesItsText)
{
    LoadTexts(R"(<text id="Tip"><string font="test">ab</string></text>)");
    g_ToolTipFade = ToolTipFade();
    // Right after a reset the hover has not reached its delay, so nothing is drawn.
    DrawFramedToolTip(400, 300, 200, 100, 0.0f, FindFormattedText("Tip"), 0, 0, 800, 600, 5, 1.25f);
    EXPECT_TRUE(recording->draws.empty());

    // Hovered past the delay by a sixth of a second: half faded in.
    ShowFor(1.2f);
    UpdateToolTipFade(1.0f / 6.0f, true, 9.7f, 1.25f, 3.0f, 0);
    DrawFramedToolTip(400, 300, 200, 100, 0.0f, FindFormattedText("Tip"), 0, 0, 800, 600, 5, 1.25f);
    const auto& text = recording->draws.back();
    // The box stands at (300, 307): the text is centred at x 400, its top at 307 + 100 - 5 - 25.
    EXPECT_EQ(LowerLeft(text), std::make_pair(390.0f, 357.0f));
    // Half faded in means an alpha of about 255 / 2, and the frame's first slice must carry the
    // same alpha as the text.
    EXPECT_NEAR(Alpha(text.vertices[0].color), 127, 1);
    EXPECT_NEAR(Alpha(recording->draws[0].vertices[0].color), 127, 1);
}

TEST_F(ToolTipsTest, MapTooltipOpensAwayFromTheEdges)
{
    // The map tooltip uses its own arrow textures, which are registered only here.
    SharedTexture("tipArrowLeft", 20, 30);
    SharedTexture("tipArrowRight", 20, 30);
    SharedTexture("tipArrowBot", 30, 20);
    SharedTexture("tipArrowTop", 30, 20);
    struct Case {
        const char* what;
        int x, y;
        GamePoint corner;
    };
    // Text area 60 x 40.
    const Case cases[] = {
        {"near the left edge: to the right", 100, 560, GamePoint{124, 580}},
        {"near the right edge: to the left", 710, 300, GamePoint{626, 320}},
        {"near the top: below", 400, 500, GamePoint{370, 476}},
        {"elsewhere: above", 400, 300, GamePoint{370, 364}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recording->Forget();
        GamePoint out{0, 0};
        // The returned corner and the one written through the out pointer must agree.
        EXPECT_EQ(DrawMapToolTip(c.x, c.y, 60, 40, &out), c.corner);
        EXPECT_EQ(out, c.corner);
        EXPECT_EQ(recording->draws.size(), 11u) << "nine slices, one edge in two parts, the arrow";
    }
}

TEST_F(ToolTipsTest, PlainFrameAndArrowNeedTheirTexturesAndSayWhenMissing)
{
    // No texture is registered under the arrow's id, so both calls draw nothing, and the missing
    // texture is logged once, not once per call.
    DrawToolTipArrow(100, 100, 0.5f, 45);
    DrawToolTipArrow(100, 100, 0.7f, 45);
    EXPECT_TRUE(recording->draws.empty());
    const std::string log = LogText();
    const auto first = log.find("ToolTip_Strelka");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("ToolTip_Strelka", first + 1), std::string::npos) << "logged once";

    // With a 30 x 30 frame, the first slice starts 10 pixels outside the given corner (100, 200),
    // and the last starts at the far corner (100 + 160, 200 + 137).
    RectangleTexture* plain = SharedTexture("ToolTip_Ramka", 30, 30);
    DrawToolTipFrame(100, 200, 160, 137);
    const auto slices = DrawsWith(plain);
    ASSERT_EQ(slices.size(), 9u);
    EXPECT_EQ(LowerLeft(*slices[0]), std::make_pair(90.0f, 190.0f));
    EXPECT_EQ(LowerLeft(*slices[4]), std::make_pair(100.0f, 200.0f));
    EXPECT_EQ(LowerLeft(*slices[8]), std::make_pair(260.0f, 337.0f));
}

} // namespace
} // namespace widgetstest
