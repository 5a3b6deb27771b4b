#pragma once

#include "foundation/GamePoint.h"
#include "widgets/WidgetTexture.h"
#include "gui/EffectList.h"

#include <memory>
#include <string>

class FormattedText;
class RectangleTexture;
class TiXmlElement;

// The one clock of the map's lights and shadows, in seconds since its first use; never reset.
extern float g_MapLightTime;
void AdvanceMapLightTime(float dt);

namespace Map {

// The pulse of a light area at the current clock; 0 for a tag of no area.
float AreaCurve(const std::string& tag);

// A picture of the map's decoration, from an "item" of the map's layer file.
class ElementBasic {
public:
    ElementBasic(const TiXmlElement& item, const TiXmlElement& attributes);
    virtual ~ElementBasic() = default;
    ElementBasic(const ElementBasic&) = delete;
    ElementBasic& operator=(const ElementBasic&) = delete;

    virtual void Update(float dt);
    virtual void Draw();
    virtual std::string GetType() const;
    // A plain picture that paints the whole game area opaquely.
    bool CoversScreen() const;

    RectangleTexture* GetTexture() const { return _texture.get(); }
    const GamePoint& GetPosition() const { return _position; }
    const std::string& GetTag() const { return _tag; }

protected:
    GUI::WidgetTexture _texture;
    GamePoint _position{0, 0};
    std::string _tag;
};

// A picture with a text resource drawn centred on its position.
class ElementText : public ElementBasic {
public:
    ElementText(const TiXmlElement& item, const TiXmlElement& attributes);
    void Draw() override;

private:
    FormattedText* _text = nullptr;
};

// A picture with a particle effect of its own, which goes with the element.
class ElementEffect : public ElementBasic {
public:
    ElementEffect(const TiXmlElement& item, const TiXmlElement& attributes);
    ~ElementEffect() override;
    void Draw() override;

    IEffect* GetEffect() const;
    const std::string& GetEffectName() const { return _effectName; }

private:
    std::shared_ptr<EffectList> _effects;
    EffectRef _effect;
    std::string _effectName;
    float _effectX = 0.0f;
    float _effectY = 0.0f;
};

// A picture stretched over a rectangle whose strength pulses with its area's curve.
class ElementLight : public ElementBasic {
public:
    ElementLight(const TiXmlElement& item, const TiXmlElement& attributes);
    void Update(float dt) override;
    void Draw() override;
    std::string GetType() const override;

    float GetIntensity() const { return _intensity; }
    bool IsAdditive() const { return _additive; }

private:
    float _min = 0.0f;
    float _max = 0.0f;
    bool _additive = false;
    float _intensity = 0.0f;
    IntRect _rect{0, 0, 0, 0};
};

// A light that also sways sideways.
class ElementShadow : public ElementBasic {
public:
    ElementShadow(const TiXmlElement& item, const TiXmlElement& attributes);
    void Update(float dt) override;
    void Draw() override;

    float GetIntensity() const { return _intensity; }
    float GetOffset() const { return _offset; }
    bool IsBlended() const { return _blend; }

private:
    float _min = 0.0f;
    float _max = 0.0f;
    float _intensity = 0.0f;
    float _offset = 0.0f;
    float _amplitude = 0.0f;
    bool _blend = false;
    IntRect _rect{0, 0, 0, 0};
};

// The element an item's `type` makes ("texture", "text", "effect", "light", "shadow"); null for others.
std::unique_ptr<ElementBasic> CreateElement(const TiXmlElement& item, const TiXmlElement& attributes);

} // namespace Map
