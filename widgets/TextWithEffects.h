#pragma once

#include "gui/EffectList.h"

#include <map>
#include <memory>
#include <string>

class TiXmlElement;

// One string that waits, then appears (a burning reveal with flames, or a fade with a burst and a
// sound), then stays shown.
class TextEffectString {
public:
    enum Mode { kCenterBurn = 0, kRightBurn = 1, kStringBoom = 3 };
    enum State { kWaiting = 0, kAppearing = 1, kShown = 2 };

    // Measures the text in the string's font; no extra word spacing.
    void SetText(const std::string& text);
    // Spreads the words so that the text fills width (the statistics tips); a negative width sets the text
    // unspread.
    void SetTextJustified(const std::string& text, int width);
    void Update(float dt);
    void Draw();
    // Stops the flames' emission (their particles live out) and forgets them.
    void StopFlames();
    // Flags the flames finished, so their list drops them at once, and forgets them.
    void DropFlames();

    bool _hasStartEffect = false;
    bool _hasRightFlame = false;
    bool _hasLeftFlame = false;
    bool _hasStartSound = false;
    std::string _startEffect;
    std::string _rightFlame;
    std::string _leftFlame;
    std::string _startSound;
    // Owned by the effect list; used only while the list still holds them.
    EffectRef _rightFlameEffect;
    EffectRef _leftFlameEffect;
    std::string _text;
    std::string _font = "Europe18";
    float _delay = 0.0f;
    float _appearTime = 0.0f;
    float _timer = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
    std::weak_ptr<EffectList> _effects;
    float _requestedWidth = 0.0f;
    // Added after every space when the glyphs are built.
    float _extraSpace = 0.0f;
    int _align = 0;
    bool _shown = false;
    float _x = 0.0f;
    float _y = 0.0f;
    bool _active = true;
    int _mode = kRightBurn;
    int _state = kWaiting;

private:
    // The effect while it is still one of the owner's running effects, else null.
    IEffect* Running(const EffectRef& effect) const;
    IEffect* StartEffect(const std::string& name, float x, float y);
    void MoveFlame(const EffectRef& flame, float x, float y) const;
    float LeftEdge() const;
    void DrawRightBurn(float progress);
    void DrawCenterBurn(float progress);
    void DrawFade(float progress);
};

// Named strings that appear one after another, in the order of their names, read from the "Text"
// element of a text-effect file.
class TextWithEffects {
public:
    TextWithEffects() = default;
    // Its flames stop with it (their particles live out in the owner's list); one copy must not stop the
    // flames of another.
    ~TextWithEffects();
    TextWithEffects(const TextWithEffects&) = delete;
    TextWithEffects& operator=(const TextWithEffects&) = delete;

    void Load(const TiXmlElement& element);
    // Loads the "Text" element under the first element of a text-effect file ("TextWithEffects.xml" and
    // the like); a file that is missing, broken or without that element is logged and adds nothing.
    bool LoadFile(const std::string& file);
    // The effect list the strings' effects run in (the owning widget's).
    void SetOwner(const std::shared_ptr<EffectList>& effects);
    void Update(float dt);
    void Draw(int x, int y);
    void DrawItems();
    void Finish();
    void KillEffects();
    void Reset();
    void SetCounted(bool counted);

    std::map<std::string, TextEffectString> _items;
    bool _allShown = false;

private:
    void LoadFromText(const TiXmlElement& fromText, const TiXmlElement& element);
    void LoadStrings(const TiXmlElement& element);
    // Adds a string under a name not yet taken.
    void AddString(const std::string& name, TextEffectString item);

    std::weak_ptr<EffectList> _owner;
};
