#pragma once

#include <cstddef>
#include <vector>

#include "foundation/FloatPoint.h"

class GameField;

// The field playing by itself for the screensaver view: a pointer follows planned paths over the board and
// clicks, while a black cover fades out over a demo level or in before the switch to the next one. Owned
// by its field; the field's observer runs it once a frame while the screensaver mode is on.
class FieldScreensaver {
public:
    // One planned pointer action: a path from `from` to `to`, bent sideways, and a click at its end.
    struct DemoAction {
        FloatPoint from;
        FloatPoint to;
        float bend = 0.0f;
        float speed = 1.0f;
        float progress = 0.0f;
        int clicks = 1;      // 1 a click at the end, 2 press at the end (released by the next action)
        bool press = false;  // a press-and-drag action: press at the end, release at the next end
    };

    explicit FieldScreensaver(GameField& field) : _field(field) {}
    FieldScreensaver(const FieldScreensaver&) = delete;
    FieldScreensaver& operator=(const FieldScreensaver&) = delete;

    void SetScreensaverMode(bool on) { _screensaverMode = on; }
    bool ScreensaverMode() const { return _screensaverMode; }
    // Set while a demo level shows (the cover fades out); clear while the view switches to another one
    // (the cover fades in, and the switch waits for it to be opaque).
    void SetScreensaverCover(bool demoShown) { _screensaverCover = demoShown; }
    bool ScreensaverCover() const { return _screensaverCover; }
    // How dark the cover lies over the screen, 0 .. 255.
    float ScreensaverCoverAlpha() const { return _screensaverCoverAlpha; }

    // One frame: the cover fades and, over a shown demo level that is not blocked, the pointer takes the
    // next step of its plan; the level's time never runs out meanwhile.
    void Update(float dt);
    // One decision: a bonus, the sun or an ordinary move, appended to the plan as pointer actions.
    void PlanDemoMove();
    // The plan starts over from an empty list.
    void ClearPlan();
    const std::vector<DemoAction>& DemoPlan() const { return _demoPlan; }
    FloatPoint DemoPointer() const { return _demoPointer; }

private:
    void PlayPlan(float dt);

    GameField& _field;
    bool _screensaverMode = false;
    bool _screensaverCover = false;
    float _screensaverCoverAlpha = 0.0f;
    std::vector<DemoAction> _demoPlan;
    std::size_t _demoPlanIndex = 0;
    FloatPoint _demoPointer;
};
