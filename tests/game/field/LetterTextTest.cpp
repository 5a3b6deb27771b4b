/*
 * Checks LetterText captions: when they appear, play their start sound and finish, and the scale,
 * alpha, stretch, offset and rotation that each preset gives over the caption's life. It also
 * checks what Stop does, how a zero speed or an unknown font is handled, and which draw passes the
 * text and picture forms make. The fixture seeds the game's random numbers, so preset parts that
 * use them repeat from run to run. Tests that start a recording render device have it reset in
 * TearDown. AddFont registers a small bitmap font so that drawing produces recorded vertices.
 */
#include "game/field/LetterText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../render/RenderFixture.h"
#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "tests/game/field/FieldFixture.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/Font.h"
#include "render/RectangleTexture.h"

namespace {

class LetterTextTest : public FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        // A fixed seed keeps any random parts of a preset, such as preset 5's turn, the same on
        // every run.
        GameSrand(11);
    }
    void TearDown() override
    {
        FieldFixture::TearDown();
        // Undoes the Init that some tests make on the global render device.
        ResetRenderDevice();
    }

    LetterText Make(float startTime, float speed)
    {
        // Builds a "Level 3" caption at 400,300; each test supplies only the start time and speed.
        return LetterText("Level 3", 400, 300, 0, 0, _field.get(), startTime, speed, 2, false, false);
    }
};

TEST_F(LetterTextTest, DelayedTextPlaysItsSoundWhenItAppearsAndEndsAfterItsLife)
{
    LetterText text("Level 3", 400, 300, 0, 0, _field.get(), -1.0f, 0.5f, 2, false, false);
    text.SetStartSound("LevelStart");
    struct Step {
        float seconds;
        std::size_t sounds;
        bool finished;
    };
    // The steps add up. At 0.9 s the caption has not appeared yet. By 1.1 s it has appeared (start
    // -1) and played its sound once. At 2.9 s it is still running, because speed 0.5 gives a life
    // of 1 / 0.5 = 2 s from 1.0 s. At 3.1 s it has finished.
    const Step steps[] = {{0.9f, 0, false}, {0.2f, 1, false}, {1.8f, 1, false}, {0.2f, 1, true}};
    for (const Step& step : steps) {
        text.Update(step.seconds);
        EXPECT_EQ(_record.samples.size(), step.sounds) << text.GetProgress();
        EXPECT_EQ(text.IsFinished(), step.finished) << text.GetProgress();
    }
    EXPECT_EQ(_record.samples, std::vector<std::string>{"LevelStart"});
}

TEST_F(LetterTextTest, PresetsShapeScaleAlphaStretchAndOffset)
{
    struct Case {
        int preset;
        float progress;
        float scale;
        int alpha;
        float stretch;  // as drawn: (G - 1) / 2 + 1
        float offsetY;
    };
    const Case cases[] = {
        {1, 0.0f, 0.0f, 0, 1.0f, 0.0f},   {1, 0.5f, 1.0f, 255, 1.0f, 0.0f}, {1, 1.0f, 0.5f, 0, 1.0f, 0.0f},
        {3, 0.0f, 1.0f, 0, 1.5f, 0.0f},   {6, 0.25f, 0.6f, 255, 1.0f, 0.0f}, {8, 0.5f, 1.0f, 255, 1.0f, 5.0f},
        {8, 1.0f, 0.0f, 0, 1.0f, 8.0f},   {9, 0.6f, 1.0f, 255, 0.5f, 0.0f},  {12, 0.5f, 0.0f, 0, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        // With start 0 and speed 1, the seconds passed to Update equal the progress in each case.
        LetterText text = Make(0.0f, 1.0f);
        text.SetPreset(c.preset);
        text.Update(c.progress);
        EXPECT_NEAR(text.Scale(), c.scale, 1e-3f) << "preset " << c.preset << " at " << c.progress;
        EXPECT_NEAR(text.Alpha(), c.alpha, 1) << "preset " << c.preset << " at " << c.progress;
        EXPECT_NEAR(text.Stretch(), c.stretch, 1e-3f) << "preset " << c.preset << " at " << c.progress;
        EXPECT_NEAR(text.OffsetY(), c.offsetY, 1e-3f) << "preset " << c.preset << " at " << c.progress;
    }
}

TEST_F(LetterTextTest, PresetFiveTurnsInAndOutWithinLimits)
{
    LetterText text = Make(0.0f, 1.0f);
    text.SetPreset(5);
    // Reads the angle before any update, then again after the full life of 1 s. Each must lie
    // within ±150 degrees, and the two must differ.
    const float in = text.Rotation();
    text.Update(1.0f);
    const float out = text.Rotation();
    EXPECT_LE(std::abs(in), 150.0f);
    EXPECT_LE(std::abs(out), 150.0f);
    EXPECT_NE(in, out);
}

TEST_F(LetterTextTest, PresetSevenStaysUntilKilledOthersEndWhenStopped)
{
    LetterText held = Make(0.0f, 1.0f);
    held.SetPreset(7);
    held.Update(3.0f);
    // After 3 s and a Stop, preset 7 is still not finished. A caption without a preset finishes as
    // soon as it is stopped.
    held.Stop();
    EXPECT_FALSE(held.IsFinished());
    LetterText plain = Make(0.0f, 1.0f);
    plain.Stop();
    EXPECT_TRUE(plain.IsFinished());
}

TEST_F(LetterTextTest, BadSpeedOrMissingFontIsHarmless)
{
    LetterText still = Make(0.0f, 0.0f);
    // A speed of 0 leaves the caption finished from construction.
    EXPECT_TRUE(still.IsFinished());
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    ASSERT_TRUE(Render::g_RenderDevice.IsReady());
    LetterText text = Make(0.0f, 1.0f);
    text.SetFont("NoSuchFont");
    text.Update(0.5f);
    text.Draw();
    // Drawing with an unknown font leaves the vertex colour white and the world-matrix stack
    // empty.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(Render::g_RenderDevice._worldStack.empty());
}

// A bitmap font of the given characters, known to the render device.
void AddFont(const std::string& name, const std::string& characters)
{
    // Every character gets a 12-wide slot starting at x = 10 in row y = 20, so "Go" places 'G' at
    // x = 10 and 'o' at x = 22. The texture size is set after the metrics are read.
    std::string metrics = "ascent = 14\r\ndescent = 3\r\nheight = 18\r\nxOffset = 0\r\nyOffset = 0\r\nnumChars = " +
                          std::to_string(characters.size()) + "\r\n";
    int x = 10;
    for (char c : characters) {
        metrics += "char = " + std::to_string(int(c)) + "; A = 1; B = 10; C = 1; x = " + std::to_string(x) + "; y = 20;\r\n";
        x += 12;
    }
    BitmapFontFile font;
    font.ReadMetrics(metrics, name);
    font.textureWidth = 256;
    font.textureHeight = 128;
    font.name = name;
    Render::g_RenderDevice.AddFont(font);
}

// Each of the two passes of a caption draws its half: the shadow (noText) or the letters (noShadow).
TEST_F(LetterTextTest, ShadowAndLettersEachDrawUnlessHidden)
{
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    // The recording device keeps each draw's vertices, so the test can inspect the colours and
    // positions it received.
    D3D8::Recording* recording = D3D8::GetRecording(Render::g_RenderDevice._device);
    AddFont("Kabel36", "a");
    struct Case {
        bool noText, noShadow;
        bool shadow, letters;  // drawn in black, in white
    };
    const Case cases[] = {
        {false, false, true, true}, {true, false, true, false}, {false, true, false, true}, {true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.noText ? "noText " : "") + (c.noShadow ? "noShadow" : ""));
        // noText hides the letters and noShadow hides the shadow; the two passes are independent,
        // as the four cases show.
        LetterText text("a", 537, 300, 0, 0, _field.get(), 0.0f, 1.0f, 2, c.noText, c.noShadow);
        text.SetFont("Kabel36");
        text.Update(0.5f);
        recording->draws.clear();
        text.Draw();
        bool shadow = false, letters = false;
        for (const auto& draw : recording->draws)
            for (const auto& v : draw.vertices)
                ((v.color & 0xFFFFFFu) == 0 ? shadow : letters) = true;
        EXPECT_EQ(shadow, c.shadow);
        EXPECT_EQ(letters, c.letters);
    }
}

// The picture form: the picture and its shadow centred on the text position. A picture drawn in place of its
// text (noText, as the "Go" caption) casts the only shadow: no shadow of the letters lies over the picture.
TEST_F(LetterTextTest, PictureFormDrawsThePictureAndItsShadowWithoutTheText)
{
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    D3D8::Recording* recording = D3D8::GetRecording(Render::g_RenderDevice._device);
    AddFont("Letter", "Go");
    // A 64 × 32 picture with linear filtering off, so that the check below can see the caption
    // switch it on.
    RectangleTexture picture(64, 32, uint8_t(255));
    picture._linearFilter = 0;
    struct Case {
        bool noShadow;
        std::size_t draws;
    };
    // Without noShadow, a draw for the picture's shadow comes before the picture itself, so the
    // counts are 2 and 1.
    for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
        LetterText text("Go", 400, 300, 10, 20, _field.get(), 0.0f, 1.0f, &picture, 64, 32, 0.0f, 1.0f, 0.0f, 1.0f, 2, true,
                        c.noShadow);
        text.Update(0.5f);  // preset 1 halfway: scale 1, no stretch, alpha 255
        EXPECT_EQ(picture._linearFilter, 1);
        recording->draws.clear();
        text.Draw();
        ASSERT_EQ(recording->draws.size(), c.draws) << (c.noShadow ? "no shadow" : "shadow");
        // The picture itself, last, is centred on the anchor plus the text position.
        float cx = 0.0f, cy = 0.0f, w = 0.0f;
        const auto& vertices = recording->draws.back().vertices;
        float minX = 1e9f, maxX = -1e9f;
        for (const auto& v : vertices) {
            cx += v.eyeX / float(vertices.size());
            cy += v.eyeY / float(vertices.size());
            minX = std::min(minX, v.eyeX), maxX = std::max(maxX, v.eyeX);
        }
        w = maxX - minX;
        // The average of the vertices lies at the anchor 400,300 plus the offset 10,20, that is
        // 410,320. The width equals the picture's 64.
        EXPECT_NEAR(cx, 410.0f, 0.5f);
        EXPECT_NEAR(cy, 320.0f, 0.5f);
        EXPECT_NEAR(w, 64.0f, 0.5f);
        // The alpha byte of the colour is the top 8 bits, and at halfway through preset 1 it is
        // 255.
        EXPECT_EQ(vertices.front().color >> 24, 255u);
    }
}

} // namespace
