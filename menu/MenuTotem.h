#pragma once

#include "menu/SceneItem.h"

class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// The totem: a pillar whose two eyes follow the mouse and whose eyelids blink every 10 to 25 seconds,
// with a foreground picture over it. It also carries a fall animation that starts only for a mode
// above 1, which the scene never passes.
class MenuTotem {
public:
    struct Eye {
        RectangleTexture* texture = nullptr;
        int x = 0;
        int y = 0;
        float direction = 0.0f;
        float dx = 0.0f, dy = 0.0f;  // target offset
        float sx = 0.0f, sy = 0.0f;  // smoothed offset
    };
    struct Eyelid {
        bool loaded = false;
        bool done = false;
        RectangleTexture* texture = nullptr;
        int x = 0;
        int y = 0;
        float time = 0.0f;
        float progress = 0.0f;
    };
    // One horizontal strip of an eyelid: screen y and height, texture rows v0..v1.
    struct Strip {
        int y;
        int height;
        float v0;
        float v1;
    };

    void Load(const TiXmlElement& item);
    void Update(float dt);
    void Draw() const;
    void StartFall(int mode);

    bool Loaded() const { return _loaded; }
    Eye& LeftEye() { return _eyes[0]; }
    Eye& RightEye() { return _eyes[1]; }
    Eyelid& LeftLid() { return _lids[0]; }
    Eyelid& RightLid() { return _lids[1]; }
    float BlinkTimer() const { return _blinkTimer; }
    int FallState() const { return _fallState; }
    float FallAngle() const { return _fallAngle; }
    // The two strips drawn for an eyelid of height h at blink progress p.
    static void LidStrips(int y, int h, float p, Strip& first, Strip& second);

private:
    void UpdateFall(float dt);

    bool _loaded = false;
    Sprite _foreground;
    RectangleTexture* _pillar = nullptr;
    int _pillarX = 0, _pillarY = 0;
    int _fallState = 0;
    float _fallTime = 0.0f, _fallAngle = 0.0f;
    float _pivot = 0.0f;
    Eye _eyes[2];
    Eyelid _lids[2];
    float _blinkTimer = 0.0f;
};

} // namespace MainMenu
