#pragma once

#include <string>

class MessageWindow;

// A message window shown as a short-lived hint in a layer: it fades in, stays until its owner sets state 2,
// fades out and then reports itself finished; deleting it removes the window from its layer.
class ShowMessageHint {
public:
    enum State { kFadingIn = 0, kShown = 1, kFadingOut = 2 };

    // The window shows the text of the hint's name, centred on (x, y) of the named layer.
    ShowMessageHint(const std::string& name, int x, int y, const std::string& layerName, int withCheck);
    ShowMessageHint(const ShowMessageHint&) = delete;
    ShowMessageHint& operator=(const ShowMessageHint&) = delete;
    virtual ~ShowMessageHint();

    virtual bool IsFinished() { return _finished; }
    void Update(float seconds);
    int getState() const { return _state; }
    void setState(int state) { _state = state; }
    MessageWindow* GetWindow() const { return _window; }

private:
    // The window while its layer still holds it; null (and forgotten) once it is gone.
    MessageWindow* LiveWindow();

    std::string _name;
    std::string _layerName;
    MessageWindow* _window = nullptr;  // owned by the layer once added
    float _time = 0.0f;
    int _state = kFadingIn;
    bool _finished = false;
};
