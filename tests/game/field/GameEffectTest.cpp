/*
 * Tests how effects join their field's effect list, how they are drawn by layer and faded, which
 * board effects the field's maker creates, and how effects end. Effects end when finished, when
 * killed by name or when the field is destroyed. ProbeEffect records its tag on each Draw and
 * draws one quad, so the draw order and the vertex alpha can be checked against a recording render
 * device. The fixture installs the BoardEffects maker before the field is built and removes it
 * afterwards. It also pauses the field's observer, so the effect list holds only what a test adds.
 */
#include "game/field/GameEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../render/RenderFixture.h"
#include "game/effects/BoardEffects.h"
#include "game/field/GameField.h"
#include "tests/game/field/FieldFixture.h"
#include "game/effects/SquareDestroyer.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "platform/d3d8/recording/D3D8Recording.h"

namespace {

// Notes its name when drawn and draws one quad in whatever colour it finds.
class ProbeEffect : public GameEffect {
public:
    // GameEffect's constructor takes the effect's name and the field, and the effect is on that
    // field's list as soon as it is built, as the first test shows.
    ProbeEffect(const std::string& tag, int layer, GameField* field, std::vector<std::string>& drawn)
        : GameEffect("Probe", 1.0f, field), _tag(tag), _drawn(drawn)
    {
        // _layer belongs to the base, so it is set in the body; it picks the pass DrawEffects
        // draws the probe in, and of the layers used below, 0 is never drawn.
        _layer = layer;
    }
    void Draw() override
    {
        // The tag is pushed before drawing, so the recorded order is the order in which
        // DrawEffects calls Draw.
        _drawn.push_back(_tag);
        // The quad takes the device's current vertex colour, whose alpha byte the layer test reads
        // to see the field's fade.
        Render::g_RenderDevice.DrawQuad(0, 0, 10, 10);
    }

private:
    std::string _tag;
    // Held by reference: the caller's vector must outlive the probe, which is why each test
    // declares it before creating probes.
    std::vector<std::string>& _drawn;
};

class GameEffectTest : public FieldFixture {
protected:
    void SetUp() override
    {
        // The maker is set before FieldFixture::SetUp builds the field, since the field takes its
        // effects from the maker set when it is made; the test without a maker shows the other
        // case.
        FieldEffects::SetMaker(&BoardEffects::Make);
        FieldFixture::SetUp();
        _field->Board()._originX = 100;
        _field->Board()._originY = 100;
        _field->AcceptMessage(Message("SetActive", 1));
        // The observer's ambient effects (the contour light every 10 to 19 s) stay out of these tests: the
        // field's clock is held as a pause holds it.
        _field->PauseController("GameFieldObserver");
    }

    void TearDown() override
    {
        // Cleared so fields made later get the quiet effects again; the render device is reset
        // last, after the field that draws with it is gone.
        FieldEffects::SetMaker(nullptr);
        FieldFixture::TearDown();
        ResetRenderDevice();
    }

    // The board effects the field was made with.
    std::unique_ptr<FieldEffects> MakeEffects(GameField&) override { return nullptr; }

    // Each call makes a new square, because FlyAway and Crack take it through unique_ptr and so
    // cannot share one.
    std::unique_ptr<Square> MakeSquare(int kind = 2) const
    {
        return std::make_unique<Square>(1, 2, 40.0f, 80.0f, kind);
    }
};

TEST_F(GameEffectTest, EffectsJoinTheirFieldNamedAfterItAndLeaveWhenDeleted)
{
    std::vector<std::string> drawn;
    auto* a = new ProbeEffect("A", 2, _field.get(), drawn);
    auto* b = new ProbeEffect("B", 2, _field.get(), drawn);
    // The field puts "Field_" before the name the effect gave its base.
    EXPECT_EQ(a->GetName(), "Field_Probe");
    EXPECT_EQ(_field->Effects().RunningEffects().size(), 2u);
    delete a;
    // Deleting an effect takes it off the list; ASSERT stops the test here so front() below is
    // never read from a wrong-sized list.
    ASSERT_EQ(_field->Effects().RunningEffects().size(), 1u);
    EXPECT_EQ(_field->Effects().RunningEffects().front(), b);
    // One that never joined leaves the list as it is.
    _field->Effects().RemoveEffect(nullptr);
    EXPECT_EQ(_field->Effects().RunningEffects().size(), 1u);
    delete b;
    EXPECT_TRUE(_field->Effects().RunningEffects().empty());
}

TEST_F(GameEffectTest, LayersAreDrawnInTurnInOrderOfCreationFadedByTheField)
{
    ResetRenderDevice();
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    ASSERT_TRUE(Render::g_RenderDevice.IsReady());
    D3D8::Recording* recording = D3D8::GetRecording(Render::g_RenderDevice._device);
    std::vector<std::string> drawn;
    std::vector<std::unique_ptr<ProbeEffect>> effects;
    effects.push_back(std::make_unique<ProbeEffect>("A", 2, _field.get(), drawn));
    effects.push_back(std::make_unique<ProbeEffect>("B", 2, _field.get(), drawn));
    effects.push_back(std::make_unique<ProbeEffect>("C", 1, _field.get(), drawn));
    effects.push_back(std::make_unique<ProbeEffect>("D", 0, _field.get(), drawn));
    effects.push_back(std::make_unique<ProbeEffect>("E", 3, _field.get(), drawn));
    recording->draws.clear();
    _field->Effects().DrawEffects(0.5f);
    // Layers are drawn from low to high, 1 then 2 then 3, and within layer 2 in order of creation,
    // A before B; D on layer 0 is left out.
    EXPECT_EQ(drawn, (std::vector<std::string>{"C", "A", "B", "E"}));
    // One recorded draw per drawn probe, none for D.
    ASSERT_EQ(recording->draws.size(), 4u);
    for (const auto& draw : recording->draws)
        EXPECT_EQ(draw.vertices.front().color >> 24, 128u) << "0.5 * 255 rounds up";
    // Once the effects are drawn, the vertex colour is back to opaque white, so later drawing is
    // not faded.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(GameEffectTest, SquaresLeavingTheBoardBecomeDestroyersOnTheField)
{
    // Confirms that the maker set in SetUp built this field's effects.
    ASSERT_NE(dynamic_cast<BoardEffects*>(&_field->Effects()), nullptr);
    // FlyAway adds a SquareDestroyerB and Crack adds a SquareDestroyerD, in call order, as the
    // checks below show.
    _field->Effects().FlyAway(MakeSquare(), 30.0f, -600.0f, -75.0f);
    _field->Effects().Crack(MakeSquare(), 1, -1);
    // Null squares add nothing: the list stays at two.
    _field->Effects().FlyAway(nullptr, 1.0f, 1.0f, 1.0f);
    _field->Effects().Crack(nullptr, 0, 0);
    // A reference to the live list, so it shows the effects leaving during Run.
    const auto& running = _field->Effects().RunningEffects();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_NE(dynamic_cast<SquareDestroyerB*>(running.front()), nullptr);
    EXPECT_NE(dynamic_cast<SquareDestroyerD*>(running.back()), nullptr);
    for (GameEffect* effect : running) {
        EXPECT_EQ(effect->GetName(), "Field_SquareDestroyer");
        // Both destroyers draw on layer 1, below the frame on layer 2 and the texts on layer 3.
        EXPECT_EQ(effect->Layer(), 1);
    }
    // Both run to their end and leave the list.
    Run(6 * 60);
    EXPECT_TRUE(running.empty());
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 1u);    // the field's observer stays
}

TEST_F(GameEffectTest, TextsAndFramesBecomeEffectsOnTheField)
{
    FieldEffects& effects = _field->Effects();
    // Texts and frames join the list in call order; the expected list below follows these calls.
    effects.ScoreText("+15", 300, 200, 0, true);
    effects.ComboText("Chain1", 300, 200);  // no "Chain1Tex": the name is shown
    effects.HintFrame(100, 100, 88, 48, 2.0f);
    std::vector<std::pair<std::string, int>> seen;
    for (GameEffect* effect : effects.RunningEffects())
        seen.emplace_back(effect->GetName(), effect->Layer());
    const std::vector<std::pair<std::string, int>> expected = {
        {"Field_ScoreLevitation", 3}, {"Field_ComboText", 3}, {"Field_SimpleFrame", 2}};
    EXPECT_EQ(seen, expected);
    // The two texts and the frame end by themselves within these frames and leave the list.
    Run(4 * 60);
    EXPECT_TRUE(effects.RunningEffects().empty());
}

// The board's light effects register under their own names, which the field's kills reach.
TEST_F(GameEffectTest, BoardLightsJoinTheFieldAndEndByTheirNames)
{
    FieldEffects& effects = _field->Effects();
    effects.Lightning(100, 100, 300, 200, 1.0f);
    effects.ContourLighting(0.1f);
    effects.FieldAppearance(0.5f, 0.0f, 4);
    effects.FlyAwayGlowing(std::make_unique<Square>(0, 0, 0.0f, 0.0f, 2), 50.0f, 100.0f, 90.0f);
    std::vector<std::pair<std::string, int>> seen;
    for (GameEffect* effect : effects.RunningEffects())
        seen.emplace_back(effect->GetName(), effect->Layer());
    const std::vector<std::pair<std::string, int>> expected = {{"Field_Flash", 2},
        {"Field_LevelContourLighting", 2}, {"Field_FieldAppearance", 2}, {"Field_SquareDestroyer", 1}};
    EXPECT_EQ(seen, expected);
    Run(1);
    for (const char* name : {"Flash", "LevelContourLighting", "FieldAppearance", "SquareDestroyer"})
        _field->KillController(name);
    // Two frames let the killed effects leave the list.
    Run(2);
    EXPECT_TRUE(effects.RunningEffects().empty());
    EXPECT_FALSE(_field->Blocked()) << "a killed appearance gives the board back";
}

TEST_F(GameEffectTest, WithoutAMakerAFieldKeepsTheQuietEffects)
{
    // Cleared before MakeField, so this field is made without a maker.
    FieldEffects::SetMaker(nullptr);
    const std::unique_ptr<GameField> field = MakeField("Plain");
    EXPECT_EQ(dynamic_cast<BoardEffects*>(&field->Effects()), nullptr);
    // The quiet effects accept the square but start nothing.
    field->Effects().FlyAway(MakeSquare(), 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(field->Effects().RunningEffects().empty());
}

TEST_F(GameEffectTest, DestroyingTheFieldMidEffectEndsItsEffectsHarmlessly)
{
    _field->Effects().FlyAway(MakeSquare(), 30.0f, 300.0f, 10.0f);
    _field->Effects().Crack(MakeSquare(), 0, 0);
    Run(10);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 3u);    // both effects and the field's observer
    std::vector<std::string> drawn;
    // One the manager does not own yet: it outlives the field and must not reach it.
    auto orphan = std::make_unique<ProbeEffect>("O", 2, _field.get(), drawn);
    // Destroying the field detaches the orphan: its field becomes null and it counts as finished.
    _field.reset();
    EXPECT_EQ(orphan->Field(), nullptr);
    EXPECT_TRUE(orphan->IsFinished());
    orphan.reset();
    // Three frames let the manager drop the effects and the observer that the field ended.
    Run(3);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    EXPECT_EQ(g_ControllerManager.PendingCount(), 0u);
}

TEST(LerpVec3Test, MixesEachComponent)
{
    Vec3f out;
    // Each component is a + (b - a) * t, written to out, which is returned: x is 0 + 10 * 0.25 =
    // 2.5, y is 10 + 10 * 0.25 = 12.5, z is -4 + 8 * 0.25 = -2.
    const Vec3f& result = LerpVec3(out, {0.0f, 10.0f, -4.0f}, {10.0f, 20.0f, 4.0f}, 0.25f);
    EXPECT_EQ(&result, &out);
    EXPECT_FLOAT_EQ(out.x, 2.5f);
    EXPECT_FLOAT_EQ(out.y, 12.5f);
    EXPECT_FLOAT_EQ(out.z, -2.0f);
}

} // namespace
