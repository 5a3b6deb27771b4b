#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"

class TiXmlElement;

// An invisible widget that ends a waiting page (a splash picture of its layer) by posting what a pressed
// "Panel" posts, so the layer's script ends the wait as it handles a click. After "View" the next release
// or 3 s of viewing end it; after "StartTimer" 3 s end it.
class SplashWait : public Widget {
public:
    SplashWait(const std::string& name, const TiXmlElement& element);
    ~SplashWait() override = default;

    void MouseUp(const GamePoint& point) override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    bool IsViewing() const { return _viewing; }
    void EndViewing() { _viewing = false; }
    float GetTimer() const { return _timer; }

private:
    bool _viewing = false;
    // Seconds since "StartTimer"; -1 while no timer runs.
    float _timer = -1.0f;
};

// Counts the seconds its widget spends viewing; at 3 s it ends the view, then finishes.
class SplashController : public IController {
public:
    explicit SplashController(SplashWait* owner);

    void Update(float seconds) override;
    bool IsFinished() override;
    void Stop() override {}

    float GetWaited() const { return _waited; }

private:
    SplashWait* _owner;
    float _waited = 0.0f;
};

// What the page's end looks like to the script: a press of the panel.
void PostSplashEnd();
