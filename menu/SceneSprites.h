#pragma once

#include "menu/SceneItem.h"

#include <memory>
#include <vector>

class EffectList;
class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// Branches that sway on their own: even ones along one pair of sines, odd ones along another.
class MenuBranches {
public:
    struct Branch {
        RectangleTexture* texture = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float dx = 0.0f;
        float dy = 0.0f;
    };

    void Load(const TiXmlElement& item);
    void Update(float dt);
    void Draw() const;

    const std::vector<Branch>& Branches() const { return _branches; }

private:
    std::vector<Branch> _branches;
    float _time = 0.0f;
};

// Spears hung by their right end that swing when the mouse sweeps across them and settle again.
class MenuSpears {
public:
    struct Spear {
        RectangleTexture* texture = nullptr;
        int x = 0;
        int y = 0;
        float angle = 0.0f;
        float velocity = 0.0f;
        float previousVelocity = 0.0f;
    };

    void Load(const TiXmlElement& item);
    // Reads the frame's mouse motion, which the main loop has brought up to date.
    void Update(float dt);
    void Draw() const;

    std::vector<Spear>& Spears() { return _spears; }

private:
    std::vector<Spear> _spears;
};

// Four flickering torch lights, drawn additively over everything, and the shadow they cast.
class MenuTorches {
public:
    void Load(const TiXmlElement& item);
    void Update(float dt);
    // The shadow, under the calendar.
    void DrawShadow() const;
    // The lights, over the branches.
    void DrawLights() const;

    float Intensity(int index) const { return _intensity[index]; }
    // Alpha bytes the two passes draw with.
    int ShadowAlpha() const;
    int LightAlpha(int index) const;

private:
    Sprite _lights[4];
    RectangleTexture* _shadow = nullptr;
    int _shadowX = 0, _shadowY = 0, _shadowW = 0, _shadowH = 0;
    float _time = 0.0f;
    float _intensity[4] = {};
};

// A tower with an embrasure between two lists of particle effects.
class MenuTower {
public:
    MenuTower();

    void Load(const TiXmlElement& item);
    void Draw() const;

    const EffectList& Above() const { return *_above; }
    const EffectList& Under() const { return *_under; }

private:
    Sprite _main;
    Sprite _embrasure;
    Sprite _embrasureSecond;
    std::shared_ptr<EffectList> _above;
    std::shared_ptr<EffectList> _under;
};

} // namespace MainMenu
