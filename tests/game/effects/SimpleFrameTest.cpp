/*
 * Tests SimpleFrame, a ring of dots laid around a rectangle on a field. The tests cover how many
 * dots a size gives, how the alpha holds and then fades once the duration is spent, how the frame
 * holds while the field shows a message or after Stop, and what it sends to the recording device.
 * The fixture seeds the game's random generator, and resets the render device after the field is
 * torn down.
 */
#include "game/effects/SimpleFrame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../render/RenderFixture.h"
#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "tests/game/field/FieldFixture.h"
#include "platform/d3d8/recording/D3D8Recording.h"

namespace {

class SimpleFrameTest : public FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        // Fixes the random sequence, so each run lays the dots with the same jitter.
        GameSrand(5);
    }
    void TearDown() override
    {
        FieldFixture::TearDown();
        ResetRenderDevice();
    }
};

TEST_F(SimpleFrameTest, DotsAroundTheRectangleUpToTheBatch)
{
    struct Case {
        int w, h;
        int pieces;
    };
    // 2 * (w / 4 + h / 4) - 4 dots; more than the batch's 500 quads draws nothing, as does no rectangle.
    const Case cases[] = {{40, 40, 36}, {88, 48, 64}, {988, 20, 500}, {1000, 20, 0}, {0, 0, 0}, {-40, 40, 0}};
    // Worked through the formula: 40 x 40 gives 2 * (10 + 10) - 4 = 36 and 988 x 20 gives exactly
    // 500, while 1000 x 20 would give 506, which is over the batch, so it lays none.
    for (const Case& c : cases) {
        SimpleFrame frame(10, 10, c.w, c.h, _field.get(), 1.0f);
        EXPECT_EQ(frame.PieceCount(), c.pieces) << c.w << " x " << c.h;
    }
}

TEST_F(SimpleFrameTest, LastsItsDurationThenFadesInAThirdOfASecond)
{
    _field->FadeField(-0.5f);
    SimpleFrame frame(0, 0, 40, 40, _field.get(), 2.0f);
    struct Step {
        float seconds;
        int alpha;
        bool finished;
    };
    // The fade starts in the step that reaches the duration.
    const Step steps[] = {{1.0f, 127, false}, {0.8f, 127, false}, {0.3f, 12, false}, {0.05f, 0, true}};
    // The 0.3 s step reaches 2.1 s, and the whole step counts as fade: 127 * (1 - 0.3 * 3) is
    // about 12. The next 0.05 s passes a third of a second, so alpha is 0 and the frame is
    // finished.
    for (const Step& step : steps) {
        frame.Update(step.seconds);
        EXPECT_EQ(frame.Alpha(), step.alpha) << frame.GetProgress();
        EXPECT_EQ(frame.IsFinished(), step.finished) << frame.GetProgress();
    }
}

TEST_F(SimpleFrameTest, HoldsWhileTheFieldShowsAMessageAndEndsWhenStopped)
{
    SimpleFrame frame(0, 0, 40, 40, _field.get(), 0.5f);
    _field->MessageShown(nullptr);
    frame.Update(5.0f);
    EXPECT_EQ(frame.Fade(), 1.0f);
    EXPECT_FALSE(frame.IsFinished());
    _field->MessageGone();
    // 0.4 s is shorter than the 0.5 s duration but longer than the fade, so the time under the
    // message counted toward the duration while the fade stayed at 1.
    frame.Update(0.4f);
    EXPECT_TRUE(frame.IsFinished());

    // Stopped, it still fades out first.
    SimpleFrame stopped(0, 0, 40, 40, _field.get(), 10.0f);
    stopped.Stop();
    EXPECT_FALSE(stopped.IsFinished());
}

TEST_F(SimpleFrameTest, ZeroDurationOnlyFadesOut)
{
    SimpleFrame frame(0, 0, 40, 40, _field.get(), 0.0f);
    EXPECT_FALSE(frame.IsFinished());
    frame.Update(0.34f);
    EXPECT_TRUE(frame.IsFinished());
    // Progress stays finite even though the duration is zero.
    EXPECT_TRUE(std::isfinite(frame.GetProgress()));
}

TEST_F(SimpleFrameTest, DrawsOneBatchOfYellowDotsOnTheRectangle)
{
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    ASSERT_TRUE(Render::g_RenderDevice.IsReady());
    D3D8::Recording* recording = D3D8::GetRecording(Render::g_RenderDevice._device);
    // No "#FramePiece" here: the dots are drawn untextured.
    SimpleFrame frame(100, 200, 40, 40, _field.get(), 1.0f);
    recording->draws.clear();
    frame.Draw();
    ASSERT_EQ(recording->draws.size(), 1u);
    const auto& draw = recording->draws.front();
    // Six vertices per dot, two triangles for each of the 36 quads of a 40 x 40 frame.
    EXPECT_EQ(draw.vertices.size(), 36u * 6u);
    for (const auto& vertex : draw.vertices) {
        EXPECT_EQ(vertex.color, 0xFFFFFF20u);
        // Dots of radius at most 3.5 with a jitter of 1.5 stay near the rectangle's edge.
        EXPECT_GE(vertex.eyeX, 100.0f - 3.5f);
        EXPECT_LE(vertex.eyeX, 140.0f + 3.5f);
        EXPECT_GE(vertex.eyeY, 200.0f - 3.5f);
        EXPECT_LE(vertex.eyeY, 240.0f + 3.5f);
    }
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);

    SimpleFrame huge(0, 0, 1000, 20, _field.get(), 1.0f);
    recording->draws.clear();
    huge.Draw();
    // With more dots than the batch holds, the frame has none, so there is no draw call at all.
    EXPECT_TRUE(recording->draws.empty());
}

} // namespace
