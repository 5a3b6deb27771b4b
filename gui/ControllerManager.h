#pragma once

#include "gui/IController.h"

#include <list>
#include <string>

namespace Core {

// Owns every controller handed to it and runs them from the main loop. Safe against adds, kills,
// destroyed targets and nested Update calls made from inside a controller.
class ControllerManager {
public:
    ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;
    // Empties the lists; the controllers still listed are not deleted.
    ~ControllerManager();

    // The manager owns the controller from now on; it joins the running ones at the next acceptance.
    void addController(IController* controller);
    void PrimeNew(float seconds);
    void AcceptNew();
    // The main loop's acceptance: only when something was added since the last one.
    void AcceptIfDirty()
    {
        if (_dirty)
            AcceptNew();
    }
    void Update(float seconds);

    void Kill(const std::string& name);
    void Pause(const std::string& name);
    void Resume(const std::string& name);
    void Stop(const std::string& name);
    bool AllFinished(const std::string& name);
    bool IsExist(const std::string& name) { return AllFinished(name); }

    bool IsDirty() const { return _dirty; }
    std::size_t ActiveCount() const { return _active.size(); }
    std::size_t PendingCount() const { return _pending.size(); }

    // Lists the names of the running controllers in "log.htm" (those still waiting to join are not listed).
    void DumpControllers() const;
    // Takes the controller out of the lists without deleting it: whoever made it keeps it.
    void Release(IController* controller);
    // Deletes every controller now, at shutdown while what they point at still exists; never from inside
    // an Update.
    void DeleteAll();

    // Every controller of every manager that watches the object is dropped before it runs again.
    static void ForgetObject(const void* object);

private:
    void Forget(const void* object);
    // Deletes the dead (or orphaned) controllers of the list that are not on the call stack.
    void Sweep(std::list<IController*>& list);

    std::list<IController*> _active;
    std::list<IController*> _pending;
    bool _dirty = false;
    // Acceptance is under way: a nested one would move controllers out from under it.
    bool _priming = false;
};

} // namespace Core

extern Core::ControllerManager g_ControllerManager;

// The program's own way to hand over a controller.
void AddController(IController* controller);
