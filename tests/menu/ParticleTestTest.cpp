/*
 * Checks the ParticleTest widget and its ParticleController using a probe effect maker. The maker
 * records each effect name asked for and keeps a raw pointer to each effect it hands out. A press
 * anywhere, even off screen, starts a "MouseDown" effect placed at the pointer, the widget never
 * claims the press, and earlier effects keep running. The controller updates its effects and drops
 * the finished ones, and once the widgets are gone the controller manager counts no active
 * controller.
 */
#include "screens/ScreensFixture.h"

#include "menu/ParticleTest.h"

namespace {

// An effect that records where it was put and finishes after a second.
struct ProbeEffect : IEffect {
    void Update(float seconds) override { age += seconds; }
    void Draw() override {}
    // The age accumulates over updates, so two updates of 0.5 s finish the effect.
    bool IsFinished() const override { return age >= 1.0f; }
    void SetPosition(float px, float py) override
    {
        x = px;
        y = py;
    }
    float age = 0.0f;
    // -1 marks an effect that was never positioned.
    float x = -1.0f;
    float y = -1.0f;
};

std::vector<std::string> g_started;
// These pointers do not own the effects and are cleared at each SetUp.
std::vector<ProbeEffect*> g_probes;

std::unique_ptr<IEffect> MakeProbe(const std::string& name)
{
    g_started.push_back(name);
    auto effect = std::make_unique<ProbeEffect>();
    g_probes.push_back(effect.get());
    return effect;
}

class ParticleTestTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        g_started.clear();
        g_probes.clear();
        // From here on, every effect the widgets start comes through MakeProbe.
        SetEffectMaker(&MakeProbe);
    }
};

TEST_F(ParticleTestTest, EveryOfferedPressStartsAnEffectAtThePointer)
{
    auto widget = Make<ParticleTest>(R"(<ParticleTest name="P"/>)");
    const GamePoint presses[] = {{10, 20}, {790, 590}, {-5, 3000}};
    for (const GamePoint& press : presses)
        EXPECT_FALSE(widget->MouseDown(press)) << "never claims the press";
    EXPECT_FALSE(widget->IsPressed());
    ASSERT_EQ(g_probes.size(), 3u);
    EXPECT_EQ(g_started, (std::vector<std::string>{"MouseDown", "MouseDown", "MouseDown"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(g_probes[i]->x, float(presses[i].x));
        EXPECT_FLOAT_EQ(g_probes[i]->y, float(presses[i].y));
    }
    EXPECT_EQ(widget->GetEffects()->Size(), 3u) << "earlier effects keep running";
}

TEST_F(ParticleTestTest, ControllerRunsItsEffectsAndGoesWithTheWidget)
{
    auto widget = Make<ParticleTest>(R"(<ParticleTest name="P"/>)");
    auto second = Make<ParticleTest>(R"(<ParticleTest name="Q"/>)");
    // After one zero-length step the manager counts one active controller per widget.
    Step(0.0f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 2u);
    ParticleController controller(widget.get());
    controller.Add(std::make_unique<ProbeEffect>());
    controller.Update(0.5f);
    EXPECT_EQ(controller.EffectCount(), 1u);
    // The second 0.5 s brings the age to 1.0, so the effect is finished and removed.
    controller.Update(0.5f);
    EXPECT_EQ(controller.EffectCount(), 0u) << "finished effects are dropped";
    widget.reset();
    second.reset();
    // A few updates after both widgets are destroyed, no controller remains active.
    Run(3, 0.1f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

} // namespace
