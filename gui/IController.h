#pragma once

#include <string>
#include <vector>

namespace Core {
class ControllerManager;
}

// Anything that changes over time without being a widget: updated once per frame until it finishes.
// The controller manager owns and deletes it.
class IController {
public:
    explicit IController(const std::string& name = "noname", float speed = 1.0f) : _name(name), _speed(speed) {}
    IController(const IController&) = delete;
    IController& operator=(const IController&) = delete;
    virtual ~IController() = default;

    // The shared behaviour most controllers keep: progress advances by speed per second up to 1.
    virtual void Update(float seconds) { _progress += _speed * seconds; }
    virtual bool IsFinished() { return _progress >= 1.0f; }
    virtual void Stop() {}

    const std::string& GetName() const { return _name; }
    float GetProgress() const { return _progress; }
    bool IsDead() const { return _dead; }
    bool IsPaused() const { return _paused; }

protected:
    // A controller that works on a widget or layer names it here, so that destroying that object takes
    // the controller with it instead of leaving it a dangling pointer.
    void Watch(const void* object) { _watched.push_back(object); }
    // A watched object has been destroyed, perhaps by a script this controller called just now.
    bool IsOrphaned() const { return _orphaned; }

    std::string _name;
    float _progress = 0.0f;
    bool _dead = false;
    bool _paused = false;
    float _speed;

private:
    friend class Core::ControllerManager;

    std::vector<const void*> _watched;
    // Set when a watched object is destroyed; unlike _dead, nothing clears it again.
    bool _orphaned = false;
    // How many calls into this controller are on the stack; it is deleted only at zero.
    int _busy = 0;
};
