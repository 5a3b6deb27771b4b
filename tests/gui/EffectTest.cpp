/*
 * Tests widget effect lists and the global effect observer with CountedEffect, which logs its
 * updates, draws and deletion into Calls and finishes after a set number of updates. The fixture
 * installs MakeCounted as the effect maker, so AddEffect("name:N") builds an effect that lives N
 * updates. The observer's Update advances running effects and deletes finished ones, which also
 * removes them from their widget's list. Other tests cover a widget destroyed while a copy still
 * shares its list, clearing the observer, references kept across address reuse, and the observer
 * running under the controller manager.
 */
#include "GuiTestSupport.h"

#include "gui/EffectList.h"
#include "gui/EffectObserver.h"
#include "support/AtOneAddress.h"

namespace guitest {
namespace {

// An effect that lives a given number of updates and records its drawing.
class CountedEffect : public IEffect {
public:
    CountedEffect(std::string name, int life) : _name(std::move(name)), _life(life) {}
    ~CountedEffect() override { Calls().push_back(_name + " deleted"); }
    void Update(float) override
    {
        Calls().push_back(_name + " update");
        --_life;
    }
    void Draw() override { Calls().push_back(_name + " draw"); }
    // Life 0 or below counts as finished, so "x:1" ends at its first update.
    bool IsFinished() const override { return _life <= 0; }
    void SetPosition(float, float) override {}

private:
    std::string _name;
    int _life;
};

// The effect name says how many updates it lives: "name:3".
std::unique_ptr<IEffect> MakeCounted(const std::string& name)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos)
        return nullptr;
    // "long:3" gives an effect named "long" with life 3; std::stoi throws if the count is not a
    // number.
    return std::make_unique<CountedEffect>(name.substr(0, colon), std::stoi(name.substr(colon + 1)));
}

std::unique_ptr<IEffect> MakeAtOneAddress(const std::string& name)
{
    // Every name gives a life of 1; the test below asserts that the second effect lands at the
    // first one's address.
    return std::unique_ptr<IEffect>(new AtOneAddress<CountedEffect>(name, 1));
}

class EffectTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        SetEffectMaker(&MakeCounted);
    }
    void TearDown() override
    {
        // The maker is removed so that later tests start without it.
        SetEffectMaker(nullptr);
        GuiTest::TearDown();
    }
};

TEST_F(EffectTest, FinishedEffectLeavesItsListBeforeTheNextDraw)
{
    ProbeWidget widget("w");
    widget.AddEffect("short:1");
    widget.AddEffect("long:3");
    widget.GetEffects()->DrawAll();
    g_EffectObserver.Update(0.1f);
    widget.GetEffects()->DrawAll();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"short draw", "long draw", "short update", "long update",
                                                 "short deleted", "long draw"}));
    // "short" was deleted inside the observer's update, so the second draw shows only "long".
    EXPECT_EQ(widget.GetEffects()->Size(), 1u);
}

TEST_F(EffectTest, UnknownEffectDrawsNothingAndEndsAtItsFirstUpdate)
{
    SetEffectMaker(nullptr);
    ProbeWidget widget("w");
    // With no maker an effect still comes back; it draws nothing and finishes at its first update.
    ASSERT_NE(widget.AddEffect("no such effect"), nullptr);
    widget.DrawTree();
    g_EffectObserver.Update(0.1f);
    EXPECT_TRUE(widget.GetEffects()->Empty());
    EXPECT_EQ(g_EffectObserver.RunningCount(), 0u);
}

TEST_F(EffectTest, EffectsOfADestroyedWidgetAreDroppedBeforeTheyRunAgain)
{
    auto* widget = new ProbeWidget("w");
    widget->AddEffect("orphan:5");
    Widget copy = *widget;
    delete widget;
    g_EffectObserver.Update(0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"orphan update"}));  // the copy still shows it
    copy = Widget("other");
    g_EffectObserver.Update(0.1f);
    // Once the copy no longer holds the list, the next update deletes the effect without updating
    // it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"orphan update", "orphan deleted"}));
}

TEST_F(EffectTest, TheLastOwnerOfAListTakesItsEffectsAtOnceAndClearingEmptiesTheLists)
{
    const std::size_t before = g_EffectObserver.RunningCount();
    {
        ProbeWidget widget("w");
        widget.AddEffect("endless:1000");
        widget.AddEffect("other:1000");
        EXPECT_EQ(g_EffectObserver.RunningCount(), before + 2);
    }
    // Leaving the scope deletes both effects at once, in the order they were added, with no
    // observer update.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"endless deleted", "other deleted"}));
    EXPECT_EQ(g_EffectObserver.RunningCount(), before);

    // Shutdown deletes the running effects first; the widgets that go afterwards find their lists empty.
    ProbeWidget widget("w");
    widget.AddEffect("left:1000");
    g_EffectObserver.Clear();
    EXPECT_TRUE(widget.GetEffects()->Empty());
    EXPECT_EQ(g_EffectObserver.RunningCount(), 0u);
    // Drawing after Clear finds an empty list.
    widget.DrawTree();
}

// A kept effect that has finished stays finished for its keeper, also when a later effect has taken its
// address: the keeper must not move or stop the later one.
TEST_F(EffectTest, AKeptEffectIsNotTakenForALaterOneAtItsAddress)
{
    SetEffectMaker(&MakeAtOneAddress);
    ProbeWidget widget("w");
    IEffect* started = widget.AddEffect("first");
    const EffectRef first = started;
    ASSERT_EQ(g_EffectObserver.Live(first), started);
    g_EffectObserver.Update(0.1f);
    ASSERT_TRUE(widget.GetEffects()->Empty());
    IEffect* second = widget.AddEffect("second");
    ASSERT_EQ(second, started);
    for (const EffectRef& kept : {first, EffectRef()}) {
        // A finished effect's reference and a default reference both resolve to null, even though
        // the new effect sits at the same address.
        EXPECT_EQ(g_EffectObserver.Live(kept), nullptr);
        EXPECT_EQ(widget.GetEffects()->Find(kept), nullptr);
    }
    const EffectRef later = second;
    EXPECT_EQ(g_EffectObserver.Live(later), second);
    EXPECT_EQ(widget.GetEffects()->Find(later), second);
    // The second effect has a life of 1, so one more update ends it.
    g_EffectObserver.Update(0.1f);
    EXPECT_EQ(g_EffectObserver.Live(later), nullptr);
}

TEST_F(EffectTest, ObserverNeverFinishesInTheControllerManager)
{
    AddController(&g_EffectObserver);
    g_ControllerManager.AcceptIfDirty();
    for (int frame = 0; frame < 5; ++frame)
        g_ControllerManager.Update(0.1f);
    // After five updates the observer is still the one active controller.
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 1u);
    EXPECT_TRUE(g_ControllerManager.AllFinished("nothing"));
    EXPECT_FALSE(g_ControllerManager.AllFinished("EffectObserver"));
}

} // namespace
} // namespace guitest
