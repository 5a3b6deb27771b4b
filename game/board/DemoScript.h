#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

// One step of a help demonstration.
struct DemoAction {
    enum Type { Move = 0, Click = 1, Sleep = 2, Fade = 3 };
    Type type = Sleep;
    float duration = 0.0f;
    float alpha = 0.0f;
    int x = 0;
    int y = 0;
};

// A demonstration entry of "help.xml": pointer start, board-state file, actions and refill kinds.
struct DemoEntry {
    int mouseX = 0;
    int mouseY = 0;
    std::string state;  // board-state file, "/" separators
    std::vector<DemoAction> actions;
    std::vector<int> refillKinds;
};

// Finds the demonstration `name` among the children of the first `help` element, or else among that
// element and its following siblings. Unknown actions and actions without their attributes are skipped
// with an error line; an entry without "mouse_x", "mouse_y" or "state" is refused with one.
bool LoadDemoEntry(const std::string& path, const std::string& name, DemoEntry& entry);

// Plays the actions: moves the pointer (eased), clicks, waits and fades. The field calls Update once
// per frame while its help view runs and performs the clicks it is handed.
class DemoPlayer {
public:
    using Click = std::function<void(int pointerX, int pointerY)>;

    // Starts with an idle step that ends at once, so the first action begins with the next frame.
    void Start(const DemoEntry& entry);
    void Update(float dt, const Click& click);

    int PointerX() const { return _pointerX; }
    int PointerY() const { return _pointerY; }
    float HelpFade() const { return _helpFade; }
    bool IsIdle() const { return _idle; }
    void SetHelpFade(float fade) { _helpFade = fade; }

private:
    void Finish(const Click& click);
    void TakeNext();

    std::deque<DemoAction> _actions;
    DemoAction _current;
    bool _running = false;  // _current is a real step (not the opening idle one)
    bool _idle = true;
    float _t = 0.0f;
    float _speed = 0.0f;
    int _pointerX = 0;
    int _pointerY = 0;
    int _fromX = 0;
    int _fromY = 0;
    float _fromFade = 0.0f;
    float _helpFade = 0.0f;
};
