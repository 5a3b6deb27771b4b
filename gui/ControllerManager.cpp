/*
 * Keeps new controllers in a pending list until AcceptNew primes them with a zero-second update
 * and moves them to the active list. Each Update then asks the active controllers whether they are
 * finished, updates the unpaused ones and sweeps out those marked dead or orphaned. A busy counter
 * on each controller is raised while it is being called, which keeps any sweep, even one reached
 * from inside that call, from deleting it. Every manager registers in a shared list, so
 * ForgetObject can orphan the controllers that watch a vanished object in all managers.
 */
#include "gui/ControllerManager.h"

#include "log/HtmlLog.h"

#include <algorithm>
#include <vector>

namespace Core {
namespace {

std::vector<ControllerManager*>& Managers()
{
    // A function-local static, so the registry exists before any manager, global ones included,
    // registers itself.
    static std::vector<ControllerManager*> managers;
    return managers;
}

// Marks a controller as being called, so no nested pass deletes it under its own feet.
class BusyScope {
public:
    explicit BusyScope(int& busy) : _busy(busy) { ++_busy; }
    ~BusyScope() { --_busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& _busy;
};

} // namespace

ControllerManager::ControllerManager()
{
    Managers().push_back(this);
}

// The global manager goes at exit after the effect observer, the layers and the textures that its
// controllers point at: it empties its lists and deletes nothing. Whoever ends a run deletes the
// controllers before that (DeleteAll) while everything they reach still exists.
ControllerManager::~ControllerManager()
{
    auto& managers = Managers();
    // Unregistering here means ForgetObject no longer reaches this manager.
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    _active.clear();
    _pending.clear();
    _dirty = false;
}

void ControllerManager::Release(IController* controller)
{
    // Unlinks the controller without deleting it, so the manager will no longer delete it.
    _active.remove(controller);
    _pending.remove(controller);
}

void ControllerManager::DeleteAll()
{
    // A controller's destructor may reach the manager: the lists are empty by then.
    std::list<IController*> doomed;
    doomed.splice(doomed.end(), _active);
    doomed.splice(doomed.end(), _pending);
    _dirty = false;
    // Active controllers are deleted before pending ones, each group in list order.
    for (IController* controller : doomed)
        delete controller;
}

void ControllerManager::addController(IController* controller)
{
    if (!controller) {
        LogError("addController: no controller given");
        return;
    }
    const auto listed = [controller](const std::list<IController*>& list) {
        return std::find(list.begin(), list.end(), controller) != list.end();
    };
    // Both lists are checked, so a controller is listed at most once and cannot be deleted twice
    // by sweeps.
    if (listed(_active) || listed(_pending)) {
        LogError("addController: controller \"" + controller->GetName() + "\" was added twice");
        return;
    }
    // New controllers wait in _pending and do not run until AcceptNew, which clears _dirty.
    _dirty = true;
    _pending.push_back(controller);
}

void ControllerManager::PrimeNew(float seconds)
{
    for (IController* controller : _pending) {
        // Orphaned controllers are not primed, and busy ones are skipped so that a controller
        // adding others from inside its own call is not re-entered.
        if (controller->_orphaned || controller->_busy)
            continue;
        BusyScope busy(controller->_busy);
        controller->Update(seconds);
    }
}

void ControllerManager::AcceptNew()
{
    // The guard stops a priming Update from re-entering AcceptNew. Controllers added during
    // priming are appended to the list being walked, so they are primed in the same pass.
    if (_priming)
        return;
    _dirty = false;
    _priming = true;
    PrimeNew(0.0f);
    _priming = false;
    // Pending controllers orphaned before acceptance are deleted here rather than activated.
    Sweep(_pending);
    _active.splice(_active.end(), _pending);
}

void ControllerManager::Update(float seconds)
{
    // Deletes controllers killed or orphaned since the last pass before any of them could be
    // reached.
    Sweep(_active);
    for (IController* controller : _active) {
        if (controller->_dead || controller->_orphaned || controller->_busy)
            continue;
        BusyScope busy(controller->_busy);
        // A finished controller is marked dead without a final Update, and the sweep after the
        // loop deletes it. A paused controller is still asked, so it can finish.
        if (controller->IsFinished()) {
            controller->_dead = true;
        } else if (!controller->_paused) {
            controller->Update(seconds);
            // A Kill by name issued during this controller's own Update is undone here;
            // controllers further down the list that were killed meanwhile are skipped.
            controller->_dead = false;
        }
    }
    Sweep(_active);
}

void ControllerManager::Kill(const std::string& name)
{
    // Kill, Pause and Resume act only on active controllers; pending ones are left untouched.
    for (IController* controller : _active)
        if (controller->_name == name)
            controller->_dead = true;
}

void ControllerManager::Pause(const std::string& name)
{
    for (IController* controller : _active)
        if (controller->_name == name)
            controller->_paused = true;
}

void ControllerManager::Resume(const std::string& name)
{
    for (IController* controller : _active)
        if (controller->_name == name)
            controller->_paused = false;
}

void ControllerManager::Stop(const std::string& name)
{
    for (IController* controller : _active) {
        if (controller->_name != name || controller->_orphaned)
            continue;
        // Stop runs under the busy guard, so a sweep reached from inside it cannot delete the
        // controller.
        BusyScope busy(controller->_busy);
        controller->Stop();
    }
}

bool ControllerManager::AllFinished(const std::string& name)
{
    // Returns true when no active controller has that name, and also when all of them are
    // orphaned.
    for (IController* controller : _active) {
        if (controller->_name != name || controller->_orphaned)
            continue;
        BusyScope busy(controller->_busy);
        if (!controller->IsFinished())
            return false;
    }
    return true;
}

void ControllerManager::ForgetObject(const void* object)
{
    if (!object)
        return;
    // Only marks controllers: each is deleted by a later sweep once it is not busy, so nothing is
    // deleted while one of its calls is under way.
    for (ControllerManager* manager : Managers())
        manager->Forget(object);
}

void ControllerManager::Forget(const void* object)
{
    const auto mark = [object](std::list<IController*>& list) {
        for (IController* controller : list) {
            const auto& watched = controller->_watched;
            if (std::find(watched.begin(), watched.end(), object) != watched.end())
                controller->_orphaned = true;
        }
    };
    mark(_active);
    mark(_pending);
}

void ControllerManager::Sweep(std::list<IController*>& list)
{
    // Unlink first, delete afterwards: a destructor may reach the manager again.
    std::vector<IController*> doomed;
    for (auto it = list.begin(); it != list.end();) {
        IController* controller = *it;
        // Busy controllers stay listed and are caught by a later sweep.
        if ((controller->_dead || controller->_orphaned) && controller->_busy == 0) {
            doomed.push_back(controller);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (IController* controller : doomed)
        delete controller;
}

void ControllerManager::DumpControllers() const
{
    // Lists active controllers only; pending ones are not logged.
    g_Log.Write("List of actual controllers:");
    for (const IController* controller : _active)
        g_Log.Write(controller->GetName());
    g_Log.Write("");
}

} // namespace Core

void AddController(IController* controller)
{
    // Queues the controller in the global manager; it first runs at the next AcceptNew.
    g_ControllerManager.addController(controller);
}
