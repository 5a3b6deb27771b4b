/*
 * Tests FrameAnimation, which steps through 64 x 64 frames laid out on a texture, and its two
 * readers. Make sets the fields directly over a texture made in memory, then applies range, frame
 * rate and playback mode and starts playing. Run feeds fixed time steps and records the frame
 * after each. The playback cases read the mode as bits, as their comments show: 1 reverse, 2
 * ping-pong, 4 loop. FrameAnimationReaderTest registers "#Strip" so LoadFrameAnimation can resolve
 * textures, and checks that bad elements are mended or rejected with error lines and that textures
 * made for rejected animations are freed.
 */
#include "render/FrameAnimation.h"

#include "DrawableFixtures.h"
#include "render/RectangleTexture.h"
#include "render/ResourceManagerImpl.h"

#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

class FrameAnimationTest : public DrawableTest {
protected:
    // A strip of 64 x 64 frames on a texture of the given size, range first..last, at fps, in a mode.
    FrameAnimation Make(int textureWidth, int textureHeight, int count, int first, int last, float fps, int mode)
    {
        FrameAnimation a;
        a._texture = MakeTexture(textureWidth, textureHeight);
        a._frameWidth = a._frameHeight = 64;
        a._frameCount = count;
        // One frame's share of the texture: for example, 64 / 256 = 0.25 across.
        a._frameU = 64.0f / float(textureWidth);
        a._frameV = 64.0f / float(textureHeight);
        a.SetFirstFrame(first);
        a.SetLastFrame(last);
        a.SetFps(fps);
        a.SetPlayback(mode);
        // Play(true) starts every animation Make builds; reverse modes begin one frame before the
        // last.
        a.Play(true);
        return a;
    }

    // The frames shown after each of the updates, the first of which only restarts the clock.
    static std::vector<int> Run(FrameAnimation& a, int updates, float seconds)
    {
        std::vector<int> frames;
        a.Update(seconds);
        for (int i = 0; i < updates; ++i) {
            a.Update(seconds);
            frames.push_back(a._currentFrame);
        }
        return frames;
    }
};

TEST_F(FrameAnimationTest, FramesLieLeftToRightThenRowAfterRow)
{
    const struct {
        int frame;
        float uLeft, vTop;
    } cases[] = {
        {0, 0.0f, 1.0f}, {3, 0.75f, 1.0f}, {4, 0.0f, 0.75f}, {5, 0.25f, 0.75f}, {15, 0.75f, 0.25f},
    };
    FrameAnimation a = Make(256, 256, 16, 0, 15, 10, 0);
    for (const auto& c : cases) {
        a.SetFrame(c.frame);
        EXPECT_EQ(a._currentFrame, c.frame);
        EXPECT_FLOAT_EQ(a._uLeft, c.uLeft) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(a._uRight, c.uLeft + 0.25f) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(a._vTop, c.vTop) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(a._vBottom, c.vTop - 0.25f) << "frame " << c.frame;
    }
}

TEST_F(FrameAnimationTest, SetFrameWrapsIntoThePlayedRange)
{
    const struct {
        int first, last, n, shown;
    } cases[] = {
        {0, 7, 8, 0}, {0, 7, -1, 7}, {3, 7, 8, 3}, {3, 7, 2, 5}, {3, 7, 6, 6}, {0, 7, -9, 7},
    };
    for (const auto& c : cases) {
        FrameAnimation a = Make(512, 64, 8, c.first, c.last, 10, 0);
        a.SetFrame(c.n);
        EXPECT_EQ(a._currentFrame, c.shown) << c.first << ".." << c.last << " n " << c.n;
    }
}

TEST_F(FrameAnimationTest, PlaybackModesStepTurnAndStopAsTheirBitsSay)
{
    const struct {
        int mode;
        int updates;
        std::vector<int> frames;
        bool playingAfter;
    } cases[] = {
        {0, 6, {1, 2, 3, 0, 0, 0}, false},              // once: ends on the first frame
        {1, 5, {2, 1, 0, 0, 0}, false},                 // reverse once, from the last
        {2, 8, {1, 2, 3, 2, 1, 0, 0, 0}, false},        // ping-pong once
        {3, 8, {2, 1, 0, 1, 2, 3, 0, 0}, false},        // reverse ping-pong: stops jumping from the last
        {4, 6, {1, 2, 3, 0, 1, 2}, true},               // loop
        {5, 6, {1, 0, 3, 2, 1, 0}, true},               // reverse loop from Play: one before the last
        {6, 8, {1, 2, 3, 2, 1, 0, 1, 2}, true},         // ping-pong loop
    };
    for (const auto& c : cases) {
        // At 4 fps with 0.25 s updates the frame time is one update, so each update moves exactly
        // one frame.
        FrameAnimation a = Make(256, 64, 4, 0, 3, 4, c.mode);
        if (c.mode == 1 || c.mode == 3)
            a.SetPlayback(c.mode);  // starts on the last frame, unlike Play
        EXPECT_EQ(Run(a, c.updates, 0.25f), c.frames) << "mode " << c.mode;
        EXPECT_EQ(a._playing, c.playingAfter) << "mode " << c.mode;
    }
}

TEST_F(FrameAnimationTest, LoopAtTenFpsInQuarterSecondStepsAdvancesTwoOrThreeFrames)
{
    // 10 fps at 0.25 s steps is 2.5 frames per update, so the carried fraction makes each step 2
    // or 3 frames. Twelve updates pass about 30 frames, which wraps the 8-frame loop.
    FrameAnimation a = Make(512, 64, 8, 0, 7, 10, FrameAnimation::kLoop);
    a.Update(0.25f);
    EXPECT_EQ(a._currentFrame, 0) << "the first update only restarts the clock";
    bool wrapped = false;
    for (int i = 0; i < 12; ++i) {
        const int before = a._currentFrame;
        a.Update(0.25f);
        // Adding 8 before the modulo counts forward across the wrap: 6 to 1 is 3 frames.
        const int advanced = (a._currentFrame - before + 8) % 8;
        EXPECT_TRUE(advanced == 2 || advanced == 3) << "update " << i << " advanced " << advanced;
        wrapped = wrapped || a._currentFrame < before;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(FrameAnimationTest, StoppedAnimationWaitsForPlay)
{
    FrameAnimation a = Make(256, 64, 4, 0, 3, 4, 0);
    Run(a, 4, 0.25f);
    ASSERT_FALSE(a._playing);
    // A stopped animation ignores even a 10-second update. After Play, the first update of Run
    // only restarts the clock, then frames 1 and 2 follow.
    a.Update(10.0f);
    EXPECT_EQ(a._currentFrame, 0);
    a.Play(true);
    EXPECT_EQ(Run(a, 2, 0.25f), (std::vector<int>{1, 2}));
}

TEST_F(FrameAnimationTest, SettersKeepValuesInRange)
{
    FrameAnimation a = Make(1024, 64, 10, 0, 9, 4, 0);
    // Out-of-range first and last frames are ignored rather than clamped: 10 and -2 both leave 0,
    // and 99 and -1 both leave 9.
    a.SetFirstFrame(-2);
    EXPECT_EQ(a._firstFrame, 0);
    a.SetFirstFrame(10);
    EXPECT_EQ(a._firstFrame, 0);
    a.SetLastFrame(99);
    EXPECT_EQ(a._lastFrame, 9);
    a.SetLastFrame(-1);
    EXPECT_EQ(a._lastFrame, 9);
    // None of these rates replaces the 0.25 s frame time set from 4 fps.
    for (float fps : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 1e-40f})
        a.SetFps(fps);
    EXPECT_FLOAT_EQ(a._frameTime, 0.25f);
}

TEST_F(FrameAnimationTest, DegenerateClocksNeverHang)
{
    FrameAnimation still = Make(256, 64, 4, 0, 3, 4, FrameAnimation::kLoop);
    // Setting the field directly gets past SetFps to test a zero frame time.
    still._frameTime = 0.0f;
    Run(still, 3, 1.0f);
    EXPECT_EQ(still._currentFrame, 0) << "without a frame rate the frame is held";

    FrameAnimation fast = Make(256, 64, 4, 0, 3, 4, FrameAnimation::kLoop);
    // A tiny frame time with a huge step must still return with a frame inside 0..3.
    fast._frameTime = 1e-30f;
    Run(fast, 2, 1000.0f);
    EXPECT_GE(fast._currentFrame, 0);
    EXPECT_LE(fast._currentFrame, 3);

    FrameAnimation broken = Make(256, 64, 4, 0, 3, 4, FrameAnimation::kLoop);
    broken.Update(std::numeric_limits<float>::quiet_NaN());
    broken.Update(std::numeric_limits<float>::quiet_NaN());
    broken.Update(0.25f);
    // Two updates with no usable time, then 0.25 s, advance exactly one frame.
    EXPECT_EQ(broken._currentFrame, 1) << "a time that is not a number counts as none";

    // An animation with no frames ignores SetFrame and Update and stays on 0.
    FrameAnimation empty;
    empty.SetFrame(5);
    empty.Update(1.0f);
    EXPECT_EQ(empty._currentFrame, 0);
}

TEST_F(FrameAnimationTest, DrawIsOneQuadOfTheCurrentFrame)
{
    FrameAnimation a = Make(256, 256, 16, 0, 15, 10, 0);
    a.SetFrame(5);
    BindTexturePtr(a);
    a.Draw(GamePoint(10, 20));
    ASSERT_EQ(_recording->draws.size(), 1u);
    const RecordedQuad q = QuadOf(_recording->draws[0]);
    // Frame 5 drawn at (10, 20) covers one 64-unit frame, ending at (74, 84).
    ExpectExtent(q, 10.0f, 74.0f, 20.0f, 84.0f);
    EXPECT_FLOAT_EQ(q.u0, 0.25f);
    EXPECT_FLOAT_EQ(q.v1, 0.75f);
    EXPECT_EQ(_recording->draws[0].texture, a._texture->GetD3DTexture());
}

// The readers, on a manager of their own with a 256 x 128 strip registered as "#Strip".
class FrameAnimationReaderTest : public DrawableTest {
protected:
    void SetUp() override
    {
        DrawableTest::SetUp();
        // A 256 x 128 strip holds 4 x 2 = 8 frames of 64, the limit the readers report.
        WritePng("textures/strip.png", 256, 128);
        Write("res/strip.xml", R"(<Resources><Textures2D basePath="textures/">
            <texture2D id="Strip" path="strip.png"/></Textures2D></Resources>)");
        _manager.LoadResource("res/strip.xml");
    }

    FrameAnimation* Read(const std::string& xml)
    {
        // The text is copied into a member with a closing '\0' and kept alongside _document for
        // the parse.
        _text.assign(xml.begin(), xml.end());
        _text.push_back('\0');
        std::string error;
        EXPECT_TRUE(Xml::Parse(_document, _text.data(), error)) << error;
        // reset drops the animation read by the previous call.
        _read.reset(LoadFrameAnimation(_document.first_node(), _manager));
        return _read.get();
    }

    Core::ResourceManagerImpl _manager;
    Xml::Document _document;
    std::vector<char> _text;
    std::unique_ptr<FrameAnimation> _read;
};

const char* const kPlayback = R"(<playback play="true" loop="true" forward="true" pingpong="false" fps="20"/>)";

std::string Element(const std::string& frames, const std::string& playback = kPlayback,
                    const std::string& texture = R"( texture="#Strip")")
{
    return "<animation id=\"Spin\"" + texture + "><frames " + frames + "/>" + playback + "</animation>";
}

TEST_F(FrameAnimationReaderTest, ResourceElementGivesAReadyAnimation)
{
    // Loop with forward false gives loop plus reverse, direction -1 and a start on the last frame,
    // 6. 20 fps gives 0.05 s per frame, and 64 over 256 x 128 gives 0.25 by 0.5.
    FrameAnimation* a = Read(Element(R"(width="64" height="64" count="8" first="1" last="6")",
                                     R"(<playback play="true" loop="true" forward="false" pingpong="false" fps="20"/>)"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->_texture, _manager._textures.Get("Strip"));
    EXPECT_EQ(a->_frameCount, 8);
    EXPECT_EQ(a->_firstFrame, 1);
    EXPECT_EQ(a->_lastFrame, 6);
    EXPECT_EQ(a->_mode, FrameAnimation::kLoop | FrameAnimation::kReverse);
    EXPECT_EQ(a->_direction, -1);
    EXPECT_EQ(a->_currentFrame, 6);
    EXPECT_FLOAT_EQ(a->_frameTime, 0.05f);
    EXPECT_FLOAT_EQ(a->_frameU, 0.25f);
    EXPECT_FLOAT_EQ(a->_frameV, 0.5f);
    EXPECT_FALSE(LogHas("Animation"));
}

TEST_F(FrameAnimationReaderTest, BadElementsAreLeftOutOrMendedWithAnErrorLine)
{
    const struct {
        std::string xml;
        bool made;
        int count;      // when made
        float frameTime;
        const char* logged;  // null: no error line
    } cases[] = {
        {Element(R"(width="64" height="64" count="8" first="-2" last="99")"), true, 8, 0.05f, nullptr},
        {Element(R"(width="64" height="64" count="8" first="0" last="7")",
                 R"(<playback play="true" loop="false" forward="true" pingpong="false"/>)"),
         true, 8, 0.0f, nullptr},
        {Element(R"(width="64" height="64" count="8" first="0" last="7")", kPlayback, ""), false, 0, 0,
         "has no \"texture\""},
        {Element(R"(width="64" height="64" count="0" first="0" last="0")"), false, 0, 0, "above 0"},
        {Element(R"(width="0" height="64" count="8" first="0" last="7")"), false, 0, 0, "above 0"},
        {Element(R"(width="300" height="64" count="2" first="0" last="1")"), false, 0, 0, "narrower"},
        {Element(R"(width="64" height="200" count="2" first="0" last="1")"), false, 0, 0, "lower"},
        {Element(R"(width="64" height="64" count="16" first="0" last="15")"), true, 8, 0.05f, "the picture holds 8"},
        {Element(R"(width="64" height="64" count="2000000000" first="0" last="7")"), true, 8, 0.05f,
         "the picture holds 8"},
        {Element(R"(width="64" height="64" count="8" first="0" last="7")",
                 R"(<playback play="true" forward="true" pingpong="false"/>)"),
         true, 8, 0.0f, "\"loop\" is missing"},
        {Element(R"(width="64" height="64" count="8")"), true, 8, 0.05f, "\"first\" is missing"},
        {Element(R"(width="64" height="64" count="8" first="0" last="7")",
                 R"(<playback play="true" loop="true" forward="true" pingpong="false" fps="-3"/>)"),
         true, 8, 0.0f, "is not a frame rate"},
        {Element(R"(width="64" height="64" count="8" first="0" last="7")",
                 R"(<playback play="true" loop="true" forward="true" pingpong="false" fps="nan"/>)"),
         true, 8, 0.0f, "is not a frame rate"},
    };
    for (const auto& c : cases) {
        // The log is reopened for each case so LogHas sees only that case's lines.
        g_Log.Open(_folder / "log.htm", true);
        FrameAnimation* a = Read(c.xml);
        EXPECT_EQ(a != nullptr, c.made) << c.xml;
        if (a) {
            EXPECT_EQ(a->_frameCount, c.count) << c.xml;
            EXPECT_EQ(a->_firstFrame, 0) << c.xml;
            // In every made case the range ends up as 0..count-1, whether it was mended or
            // missing.
            EXPECT_EQ(a->_lastFrame, c.count - 1) << c.xml;
            EXPECT_FLOAT_EQ(a->_frameTime, c.frameTime) << c.xml;
        }
        if (c.logged) {
            EXPECT_TRUE(LogHas(c.logged)) << c.xml;
        } else {
            EXPECT_FALSE(LogHas("Animation \"Spin\"")) << c.xml;
        }
    }
}

TEST_F(FrameAnimationReaderTest, DescriptionFileRegistersItsAnimations)
{
    Write("res/anims.xml", R"(<Resources><Animations>
        <animation id="Good" texture="#Strip">
            <frames width="64" height="64" count="8" first="0" last="7"/>
            <playback play="true" loop="true" forward="true" pingpong="true" fps="10"/>
        </animation>
        <animation id="Bad" texture="#Strip"><frames width="0" height="64" count="8" first="0" last="7"/>
            <playback play="true" loop="true" forward="true" pingpong="false"/></animation>
    </Animations></Resources>)");
    _manager.LoadResource("res/anims.xml");
    const auto* good = _manager._animations.Find("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->_resource->_mode, FrameAnimation::kLoop | FrameAnimation::kPingPong);
    // An animation declared without a group lands in "GameField"; the one with zero width is not
    // registered but is named in the log.
    EXPECT_EQ(good->_group, "GameField");
    EXPECT_EQ(_manager._animations.Get("Bad"), nullptr);
    EXPECT_TRUE(LogHas("Animation \"Bad\""));
}

TEST_F(FrameAnimationReaderTest, RejectedOrDuplicateAnimationsFreeTheTextureMadeForThem)
{
    // Named by path, the texture is made for the animation: every way of leaving it out frees it; a shared
    // "#id" texture stays with the manager.
    const std::string path = R"( texture="textures/strip.png")";
    const std::string rejected[] = {
        Element(R"(width="0" height="64" count="8" first="0" last="7")", kPlayback, path),
        Element(R"(width="300" height="64" count="2" first="0" last="1")", kPlayback, path),
        Element(R"(width="64" height="200" count="2" first="0" last="1")", kPlayback, path),
        Element(R"(width="64" height="64" count="8" first="0" last="7")", kPlayback, R"( texture="textures/none.png")"),
        Element(R"(width="0" height="64" count="8" first="0" last="7")"),
    };
    for (const std::string& xml : rejected) {
        // The count of live textures must be the same before and after each rejected read.
        const int live = RectangleTexture::LiveCount();
        EXPECT_EQ(Read(xml), nullptr) << xml;
        EXPECT_EQ(RectangleTexture::LiveCount(), live) << xml;
    }
    ASSERT_NE(_manager._textures.Get("Strip"), nullptr);

    Write("res/twice.xml", R"(<Resources><Animations>
        <animation id="Twice" texture="textures/strip.png"><frames width="64" height="64" count="8" first="0" last="7"/>
            <playback play="true" loop="true" forward="true" pingpong="false"/></animation>
        <animation id="Twice" texture="textures/strip.png"><frames width="64" height="64" count="4" first="0" last="3"/>
            <playback play="true" loop="true" forward="true" pingpong="false"/></animation>
    </Animations></Resources>)");
    const int live = RectangleTexture::LiveCount();
    _manager.LoadResource("res/twice.xml");
    // Both entries make a texture by path, but only the first is kept. The duplicate is refused
    // with a log line, its texture is freed, and the kept animation has 8 frames.
    EXPECT_EQ(RectangleTexture::LiveCount(), live + 1) << "only the kept animation's texture";
    ASSERT_NE(_manager._animations.Get("Twice"), nullptr);
    EXPECT_EQ(_manager._animations.Get("Twice")->_frameCount, 8);
    EXPECT_TRUE(LogHas("is registered already"));
}

TEST_F(FrameAnimationReaderTest, GameDataElementKeepsInitialValuesForAbsentAttributes)
{
    TiXmlDocument document;
    document.Parse(R"(<animation texture="textures/strip.png"><frames width="64" height="64" count="8"/>
                      <playback loop="true"/></animation>)");
    std::unique_ptr<FrameAnimation> a(LoadFrameAnimationElement(document.RootElement()));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->_frameCount, 8);
    // This reader leaves absent values at their initial ones, so last stays 0 rather than count-1,
    // and missing first and last are not logged.
    EXPECT_EQ(a->_lastFrame, 0);
    EXPECT_TRUE(a->_playing);
    EXPECT_EQ(a->_mode, FrameAnimation::kLoop);
    EXPECT_FLOAT_EQ(a->_frameTime, 0.0f);
    EXPECT_FALSE(LogHas("is missing"));
    delete a->_texture;  // a texture by path belongs to the caller

    TiXmlDocument noLoop;
    noLoop.Parse(R"(<animation texture="textures/strip.png"><frames width="64" height="64" count="8"/>
                    <playback play="false"/></animation>)");
    std::unique_ptr<FrameAnimation> b(LoadFrameAnimationElement(noLoop.RootElement()));
    ASSERT_NE(b, nullptr);
    // Even this reader logs a missing "loop".
    EXPECT_TRUE(LogHas("\"loop\" is missing"));
    delete b->_texture;
}

} // namespace
