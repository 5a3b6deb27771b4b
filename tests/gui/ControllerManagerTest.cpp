/*
 * Tests the controller manager's life cycle with Probe, a controller that logs its updates, stops
 * and deletion as "name event" strings into the fixture's vector and finishes once its progress
 * reaches finishAt. Added controllers wait in a pending list until AcceptNew or AcceptIfDirty
 * moves them to the active list and primes each with a zero-second update. Each Update then
 * advances the active ones, and finished or killed ones are deleted at the end of a pass. The
 * tests cover by-name operations, kills and adds made during a pass, nested passes, controllers
 * watching a destroyed widget and the manager's own destruction.
 */
#include "gui/ControllerManager.h"
#include "gui/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records what the manager asks of it; its behaviour is set per test.
class Probe : public IController {
public:
    Probe(std::vector<std::string>& log, const std::string& name, float speed = 1.0f)
        : IController(name, speed), _log(log)
    {
    }
    ~Probe() override { _log.push_back(_name + " deleted"); }

    void Update(float seconds) override
    {
        // substr(0, 3) keeps one decimal, so 0.5f logs "update 0.5" and a priming update logs
        // "update 0.0".
        _log.push_back(_name + " update " + std::to_string(seconds).substr(0, 3));
        // The base update advances the progress that IsFinished and GetProgress read.
        IController::Update(seconds);
        // A copy: the callback may replace itself.
        if (auto callback = onUpdate)
            callback();
    }
    // A negative finishAt never finishes; finishAt 0 finishes with the priming update.
    bool IsFinished() override { return finishAt >= 0 && _progress >= finishAt; }
    void Stop() override { _log.push_back(_name + " stop"); }
    // Exposes the protected Watch so a test can tie the probe to a widget.
    void WatchObject(const void* object) { Watch(object); }

    float finishAt = -1.0f;
    std::function<void()> onUpdate;

private:
    std::vector<std::string>& _log;
};

class ControllerManagerTest : public ::testing::Test {
protected:
    // What a test leaves listed goes with it: the manager itself deletes nothing when it goes.
    ~ControllerManagerTest() override { manager.DeleteAll(); }

    Probe* Add(const std::string& name, float finishAt = -1.0f)
    {
        auto* probe = new Probe(log, name);
        probe->finishAt = finishAt;
        // This only queues the probe; nothing runs before the next acceptance.
        manager.addController(probe);
        return probe;
    }
    std::vector<std::string> log;
    Core::ControllerManager manager;
};

TEST_F(ControllerManagerTest, AcceptancePrimesWithZeroAndFinishedOnesGoWithoutAnotherUpdate)
{
    Add("a", 0.0f);
    EXPECT_TRUE(manager.IsDirty());
    manager.AcceptNew();
    EXPECT_FALSE(manager.IsDirty());
    manager.Update(0.5f);
    // Priming logged "0.0"; the 0.5 update then deletes the already finished probe without calling
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"a update 0.0", "a deleted"}));
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(ControllerManagerTest, DefaultProgressFinishesAtOne)
{
    struct Plain : IController {
        Plain() : IController("plain", 2.0f) {}
    };
    manager.addController(new Plain);
    manager.AcceptNew();
    // Speed 2 makes each 0.25 s add 0.5 progress.
    manager.Update(0.25f);
    EXPECT_TRUE(manager.IsExist("plain") == false);
    manager.Update(0.25f);  // progress reaches 1
    // Finishing does not remove it in the same pass; the next Update does.
    EXPECT_EQ(manager.ActiveCount(), 1u);
    EXPECT_TRUE(manager.AllFinished("plain"));
    manager.Update(0.25f);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(ControllerManagerTest, PausedControllerKeepsProgressAndStillFinishes)
{
    Probe* probe = Add("p", 0.5f);
    manager.AcceptNew();
    manager.Pause("p");
    manager.Update(1.0f);
    // While paused, an update leaves progress at 0.
    EXPECT_EQ(probe->GetProgress(), 0.0f);
    manager.Resume("p");
    manager.Update(0.5f);
    EXPECT_EQ(probe->GetProgress(), 0.5f);
    manager.Pause("p");
    manager.Update(0.1f);
    // Progress 0.5 met finishAt, so the probe goes at the next update even though it is paused.
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(ControllerManagerTest, ByNameOperationsSeeOnlyAcceptedControllersAndEveryNamesake)
{
    Add("twin");
    Add("twin", 0.0f);
    manager.Kill("twin");  // still pending: not found
    manager.Stop("twin");
    // With no accepted namesake AllFinished is true, as it is for "nobody".
    EXPECT_TRUE(manager.AllFinished("twin"));
    manager.AcceptNew();
    // The first twin never finishes, so not all are finished, although the second finished at
    // priming.
    EXPECT_FALSE(manager.AllFinished("twin"));
    EXPECT_TRUE(manager.AllFinished("nobody"));
    manager.Stop("twin");
    EXPECT_EQ(std::count(log.begin(), log.end(), "twin stop"), 2);
    // Names match exactly, so "Twin" kills nothing.
    manager.Kill("Twin");
    manager.Kill("twin");
    manager.Update(0.1f);
    EXPECT_EQ(manager.ActiveCount(), 0u);
    // Both namesakes are deleted at the end of the next pass.
    EXPECT_EQ(std::count(log.begin(), log.end(), "twin deleted"), 2);
}

TEST_F(ControllerManagerTest, KillsDuringAPassTakeEffectAtItsEndAndSelfKillKeepsRunning)
{
    Probe* early = Add("early");
    Probe* killer = Add("killer");
    Add("late");
    Probe* self = Add("self");
    manager.AcceptNew();
    killer->onUpdate = [&] {
        manager.Kill("early");
        manager.Kill("late");
    };
    self->onUpdate = [&] { manager.Kill("self"); };
    log.clear();
    manager.Update(0.1f);
    // "late" was killed before its turn and is skipped, "early" had already run, and "self" keeps
    // running after killing itself, leaving killer and self active.
    EXPECT_EQ(log, (std::vector<std::string>{"early update 0.1", "killer update 0.1", "self update 0.1",
                                             "early deleted", "late deleted"}));
    (void)early;
    EXPECT_EQ(manager.ActiveCount(), 2u);
}

TEST_F(ControllerManagerTest, ControllersAddedDuringAPassWaitForTheNextAcceptance)
{
    Probe* parent = Add("parent");
    manager.AcceptNew();
    parent->onUpdate = [&] {
        parent->onUpdate = nullptr;
        Add("child");
    };
    manager.Update(0.1f);
    // The child joins the pending list, not the running pass.
    EXPECT_EQ(manager.PendingCount(), 1u);
    EXPECT_TRUE(manager.IsDirty());
    manager.AcceptIfDirty();
    EXPECT_EQ(manager.ActiveCount(), 2u);
}

TEST_F(ControllerManagerTest, NestedUpdateNeverDeletesTheControllerOnTheStack)
{
    Probe* outer = Add("outer");
    Add("victim");
    manager.AcceptNew();
    outer->onUpdate = [&] {
        outer->onUpdate = nullptr;
        manager.Kill("outer");
        manager.Kill("victim");
        manager.Update(0.0f);  // applies kills at once, as the game field does
        log.push_back("outer returns");
    };
    log.clear();
    manager.Update(0.1f);
    // The nested pass deletes the victim at once but leaves outer, which is still on the stack,
    // and updates neither again.
    EXPECT_EQ(log, (std::vector<std::string>{"outer update 0.1", "victim deleted", "outer returns"}));
    // It killed itself inside its own update, so it keeps running.
    EXPECT_EQ(manager.ActiveCount(), 1u);
}

TEST_F(ControllerManagerTest, NestedPassSkipsControllersAlreadyOnTheStack)
{
    Probe* outer = Add("outer");
    manager.AcceptNew();
    int depth = 0;
    outer->onUpdate = [&] {
        if (++depth == 1)
            manager.Update(0.0f);
    };
    log.clear();
    manager.Update(0.1f);
    // depth limits the callback to one nested Update; the log shows that outer was updated only
    // once.
    EXPECT_EQ(log, (std::vector<std::string>{"outer update 0.1"}));
}

TEST_F(ControllerManagerTest, DestroyedWidgetTakesItsControllersWith)
{
    auto* widget = new Widget("target");
    Probe* follower = Add("follower");
    follower->WatchObject(widget);
    Probe* destroyer = Add("destroyer");
    destroyer->WatchObject(widget);
    manager.AcceptNew();
    destroyer->onUpdate = [&] {
        destroyer->onUpdate = nullptr;
        // The watched widget is deleted in the middle of the pass.
        delete widget;
        log.push_back("destroyer returns");
    };
    log.clear();
    manager.Update(0.1f);
    // The follower runs first and, orphaned afterwards, is dropped with the destroyer at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"follower update 0.1", "destroyer update 0.1", "destroyer returns",
                                             "follower deleted", "destroyer deleted"}));
}

TEST_F(ControllerManagerTest, PendingControllerOfADestroyedWidgetIsNeverRun)
{
    auto* widget = new Widget("target");
    Add("pending")->WatchObject(widget);
    delete widget;
    manager.AcceptNew();
    // The probe watching a deleted widget is deleted at acceptance, without its priming update.
    EXPECT_EQ(log, (std::vector<std::string>{"pending deleted"}));
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(ControllerManagerTest, NullAndRepeatedAddsAreRefused)
{
    manager.addController(nullptr);
    Probe* probe = Add("once");
    // Adding the same pointer again, whether pending or accepted, is ignored, as is null.
    manager.addController(probe);
    manager.AcceptNew();
    manager.addController(probe);
    EXPECT_EQ(manager.ActiveCount(), 1u);
    EXPECT_EQ(manager.PendingCount(), 0u);
}

TEST(ControllerManagerExit, AManagerThatGoesEmptiesItsListsAndDeletesNothing)
{
    // At exit the manager goes after the globals its controllers point at.
    std::vector<std::string> log;
    auto* running = new Probe(log, "running");
    auto* waiting = new Probe(log, "waiting");
    {
        Core::ControllerManager manager;
        manager.addController(running);
        manager.AcceptNew();
        manager.addController(waiting);
    }
    // Only the accepted probe got its priming update; neither probe was deleted when the manager
    // went out of scope, so the test deletes both.
    EXPECT_EQ(log, (std::vector<std::string>{"running update 0.0"}));
    delete running;
    delete waiting;
}

} // namespace
