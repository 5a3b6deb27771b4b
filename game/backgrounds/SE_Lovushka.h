#pragma once

#include "game/backgrounds/Sprite.h"

// A trap hanging from the fixed pivot (709, 600) that the mouse pushes as it sweeps over the
// top-right corner of the screen; a child sprite hangs from the trap and turns against its swing.
class SE_Lovushka : public Sprite {
public:
    explicit SE_Lovushka(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    float GetAngle() const { return _angle; }
    float GetPush() const { return _push; }

private:
    bool _isChild = false;
    int _ownX = 0;
    int _ownY = 0;
    float _xCoordStart = 0.0f;
    float _angle = 0.0f;
    float _angularSpeed = 0.0f;
    float _push = 0.0f;
    int _lastMouseX = 0;
    int _lastMouseY = 0;
};
