#pragma once

#include "foundation/KeyTrack.h"
#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

#include <map>
#include <string>

class FormattedText;
class RectangleTexture;
class TiXmlElement;

namespace Map {

// A country's video button on the map: clickable once the country is reached, it asks the scripts to
// play the country's video by posting its message.
class VideoButton : public Widget {
public:
    static constexpr const char* kPlaceholderName = "empty_button";

    // The placeholder: no pictures, never drawn, updated or given input.
    VideoButton();
    // From a "videobutton" item of the map's layer file.
    explicit VideoButton(const TiXmlElement& item);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;
    void DrawTooltip();

    bool IsPlaceholder() const { return _name == kPlaceholderName; }
    bool Contains(const GamePoint& point) const;
    void SetEnabled(bool enabled, int state);
    bool IsEnabled() const { return _enabled; }
    int GetState() const { return _state; }
    const std::string& GetMessageName() const { return _message; }
    bool IsTipShown() const { return _tipShown; }
    float GetTipAlpha() const { return _tipAlpha; }
    int GetX() const { return _x; }
    int GetY() const { return _y; }

private:
    RectangleTexture* StateTexture() const;

    bool _enabled = false;
    int _x = 0;
    int _y = 0;
    int _state = 0; // 0 inactive, 1 released, 2 over, 3 pressed
    std::map<int, GUI::WidgetTexture> _textures;
    std::string _message;
    FormattedText* _tip = nullptr;
    float _hoverTime = 0.0f;
    bool _tipShown = false;
    float _tipAlpha = 0.0f;
    int _mouseX = 0;
    int _mouseY = 0;
};

// The timed hint that points at the video buttons.
class VideoButtonHint {
public:
    VideoButtonHint();
    void Update(float dt);
    void Draw();

    void Show() { _shown = true; }
    bool IsShown() const { return _shown; }
    float GetDelay() const { return _delay; }
    float GetTime() const { return _time; }

private:
    bool _shown = false;
    float _delay = 3.0f;
    float _time = 0.0f;
    FormattedText* _text = nullptr;
    KeyTrack _curve;
};

// The eight country video buttons of the map, by country index, with their hint.
class MapVideoButtons {
public:
    // The country index of a button name ("videobtn_WildWest" 0 .. "videobtn_Africa" 7), -1 for others.
    static int ButtonIndex(const std::string& name);

    // A "videobutton" or "videobtnHint" item of the map's layer file.
    void Load(const TiXmlElement& item);
    void Draw();
    void DrawTooltips();
    void Update(float dt);
    void MouseDown(const GamePoint& point);
    void MouseMove(const GamePoint& point);
    void MouseUp(const GamePoint& point);
    // The buttons of the first n countries (at most 8) become clickable, the others inactive.
    void Renew(int n);
    // Country number 1..8: its button becomes inactive.
    void HideButton(int n);
    void ShowHint() { _hint.Show(); }

    // The button of the index; a missing one is a placeholder from then on.
    VideoButton& Button(int index) { return _buttons[index]; }
    const std::map<int, VideoButton>& Buttons() const { return _buttons; }
    int GetHintLevel() const { return _hintLevel; }
    const VideoButtonHint& Hint() const { return _hint; }

private:
    template <class Visit>
    void ForEachButton(Visit visit);

    std::map<int, VideoButton> _buttons;
    int _hintLevel = 20;
    VideoButtonHint _hint;
};

} // namespace Map
