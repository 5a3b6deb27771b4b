#include "game/effects/ScoreText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <string>

#include "../../render/RenderFixture.h"
#include "game/effects/BoardEffects.h"
#include "game/field/GameField.h"
#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/game/field/FieldFixture.h"
#include "platform/d3d8/recording/D3D8Recording.h"

namespace {

class ScoreTextTest : public FieldFixture {
protected:
    void TearDown() override
    {
        ResetRenderDevice();
        FieldFixture::TearDown();
    }

    // The field's own effects: they make the score and combo texts.
    std::unique_ptr<FieldEffects> MakeEffects(GameField& field) override
    {
        return std::make_unique<BoardEffects>(field);
    }

    // Runs an effect on to a progress (speed per second given).
    static void RunTo(GameEffect& effect, float speed, float progress)
    {
        effect.Update((progress - effect.GetProgress()) / speed);
    }
};

TEST_F(ScoreTextTest, ScoreSwellsRisesAndFades)
{
    struct Step {
        float progress;
        int alpha;
        float smallScale;  // ends small, size step 1: 2 * 0.48 at full size
        int rise;
    };
    const Step steps[] = {
        {0.0f, 0, 0.0f, 0}, {0.2f, 127, 0.96f, 4}, {0.4f, 255, 0.96f, 8}, {0.8f, 127, 0.96f, 16}, {1.0f, 0, 0.0f, 20},
    };
    ScoreLevitation small("+15", 300, 200, _field.get(), true, 1);
    for (const Step& step : steps) {
        RunTo(small, 0.9f, step.progress);
        EXPECT_NEAR(small.Alpha(), step.alpha, 1) << step.progress;
        EXPECT_NEAR(small.Scale(), step.smallScale, 1e-3f) << step.progress;
        EXPECT_NEAR(small.TextY(), 200 + step.rise, 1) << step.progress;
    }
    EXPECT_TRUE(small.IsFinished());

    // A multiplier of size step 5 (2 * 0.8 at full size) keeps its size to the end.
    ScoreLevitation big("x5", 300, 200, _field.get(), false, 5);
    for (const float progress : {0.5f, 1.0f}) {
        RunTo(big, 0.9f, progress);
        EXPECT_NEAR(big.Scale(), 1.6f, 1e-3f) << progress;
    }
}

// The field's match check: a score shows at size step 0 and ends small; a multiplier takes the cascade count
// (at most 7) as its size step and stays big.
TEST_F(ScoreTextTest, TheFieldsScoresStaySmallAndItsMultipliersGrowWithTheCascade)
{
    struct Case {
        int cascadeBefore;
        std::map<std::string, float> scales;  // text: its scale at full size
    };
    const Case cases[] = {
        {0, {{"+15", 2.0f * 0.4f}}},
        {1, {{"+15", 2.0f * 0.4f}, {"x2", 2.0f * (0.08f * 2 + 0.4f)}}},
        {9, {{"+15", 2.0f * 0.4f}, {"x10", 2.0f * (0.08f * 7 + 0.4f)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cascadeBefore);
        const std::unique_ptr<GameField> field = MakeField("Scored");
        // The checks of the cascade before this one: each finds its line on a board laid out again.
        const auto check = [&field]() {
            LayOutBoard(field->Board(), {"12", "12", "13"}, {});
            return field->CheckMatch3(false, false, true);
        };
        for (int i = 0; i < c.cascadeBefore; ++i) {
            ASSERT_TRUE(check());
            g_ControllerManager.Kill(field->ControllerName("FallingRunner"));
        }
        const std::list<GameEffect*> before = field->Effects().RunningEffects();
        ASSERT_TRUE(check());
        EXPECT_EQ(field->Cascade(), c.cascadeBefore + 1);
        std::map<std::string, float> scales;
        for (GameEffect* effect : field->Effects().RunningEffects())
            if (auto* text = dynamic_cast<ScoreLevitation*>(effect);
                text && std::find(before.begin(), before.end(), effect) == before.end()) {
                RunTo(*text, 0.9f, 0.5f);
                scales[text->Text()] = text->Scale();
            }
        ASSERT_EQ(scales.size(), c.scales.size());
        for (const auto& [text, scale] : c.scales)
            EXPECT_NEAR(scales[text], scale, 1e-3f) << text;
        g_ControllerManager.Kill(field->ControllerName("FallingRunner"));
    }
    g_ControllerManager.AcceptIfDirty();
    g_ControllerManager.Update(0.0f);
}

TEST_F(ScoreTextTest, OnlyTextsThatStayBigLeaveSparks)
{
    ScoreLevitation small("+15", 300, 200, _field.get(), true, 1);
    EXPECT_EQ(_field->GetEffects()->Size(), 0u);
    ScoreLevitation big("x3", 300, 200, _field.get(), false, 3);
    EXPECT_EQ(_field->GetEffects()->Size(), 1u);
    ComboText combo("Chain1", 300, 200, _field.get(), nullptr);
    EXPECT_EQ(_field->GetEffects()->Size(), 2u);
}

TEST_F(ScoreTextTest, ComboSpinsInThenFadesOverItsLife)
{
    struct Step {
        float progress;
        float rotation;
        float scale;
        int alpha;
    };
    const Step steps[] = {
        {0.0f, 180.0f, 0.0f, 0}, {0.25f, 45.0f, 0.8f, 255}, {0.5f, 0.0f, 0.8f, 255}, {1.0f, 0.0f, 0.0f, 0},
    };
    ComboText combo("Chain2", 300, 200, _field.get(), nullptr);
    for (const Step& step : steps) {
        RunTo(combo, 0.45f, step.progress);
        if (step.progress == 0.25f) {
            // Between the keys 180 and 0 of the unsmoothed rotation: somewhere on the way.
            EXPECT_GT(combo.Rotation(), 0.0f);
            EXPECT_LT(combo.Rotation(), 180.0f);
        } else {
            EXPECT_NEAR(combo.Rotation(), step.rotation, 1e-2f) << step.progress;
        }
        EXPECT_NEAR(combo.Scale(), step.scale, 1e-3f) << step.progress;
        EXPECT_NEAR(combo.Alpha(), step.alpha, 1) << step.progress;
    }
    EXPECT_TRUE(combo.IsFinished());
}

TEST_F(ScoreTextTest, TextsWithoutTheirFontsDrawHarmlessly)
{
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    ASSERT_TRUE(Render::g_RenderDevice.IsReady());
    ScoreLevitation score("+15", 300, 200, _field.get(), true, 1);
    ComboText combo("Chain3", 300, 200, _field.get(), nullptr);
    score.Update(0.5f);
    combo.Update(0.5f);
    score.Draw();
    combo.Draw();
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(Render::g_RenderDevice._worldStack.empty());
    // After their life they draw nothing at all.
    D3D8::Recording* recording = D3D8::GetRecording(Render::g_RenderDevice._device);
    score.Update(2.0f);
    combo.Update(3.0f);
    recording->draws.clear();
    score.Draw();
    combo.Draw();
    EXPECT_TRUE(recording->draws.empty());
}

} // namespace
