#pragma once

#include "menu/SceneItem.h"

#include <memory>
#include <string>
#include <vector>

class EffectList;
class RectangleTexture;
class TiXmlDocument;
class TiXmlElement;

namespace MainMenu {

// The sandglass: back, sand, front and a decoration, streams of falling sand that scroll down their
// texture, particle effects from "MenuSandglassEffects.xml" and the looping "SandglassFlow".
class MenuSandglass {
public:
    struct Stream {
        bool active = true;
        RectangleTexture* texture = nullptr;
        float repeat = 0.0f;  // texture heights over the rectangle
        float speed = 0.0f;   // texture heights per second
        float alpha = 0.0f;
        float uStart = 0.0f, uEnd = 1.0f, vStart = 0.0f, vEnd = 0.0f;
        float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
        float time = 0.0f;
    };

    // Reads the effects file of the working folder; a missing or broken file gives no effects.
    explicit MenuSandglass(const std::string& effectsFile = "MenuSandglassEffects.xml");

    void Load(const TiXmlElement& item);
    void Update(float dt);
    void Draw() const;

    const std::vector<Stream>& Streams() const { return _streams; }
    const EffectList& Effects() const { return *_effects; }

private:
    bool _firstUpdate = true;
    Sprite _front, _back, _sand, _decoration;
    std::vector<Stream> _streams;
    std::shared_ptr<EffectList> _effects;
};

// The waterfall: particle effects from "MenuWaterfallEffects.xml" under and over a stone mask, a front
// border on top and the looping "waterfallNoise".
class MenuWaterfall {
public:
    explicit MenuWaterfall(const std::string& effectsFile = "MenuWaterfallEffects.xml");

    void Load(const TiXmlElement& item);
    void Update(float dt);
    void Draw() const;

    const EffectList& Under() const { return *_under; }
    const EffectList& Above() const { return *_above; }

private:
    bool _firstUpdate = true;
    Sprite _stoneMask, _frontBorder;
    std::shared_ptr<EffectList> _under;
    std::shared_ptr<EffectList> _above;
};

// Loads an effects file of the menu; false, with an error line, when it is missing or does not parse.
bool LoadMenuEffectsFile(TiXmlDocument& document, const std::string& path);

} // namespace MainMenu
