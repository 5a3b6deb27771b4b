#pragma once

#include "gui/BannerSlot.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

// The rotating advertisement banner of the main menu: one picture at a time from the cross-promotion
// files, a fade to the next every 10 seconds, a little growth and glow under the pointer, and the
// banner's web page opened on a click. It keeps out of the way of the menu's cross-promotion tooltip.
class Banner : public Widget {
public:
    static constexpr float kShowTime = 10.0f;

    Banner(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    bool HitTest(const GamePoint& point) const;
    int GetCurrent() const { return _current; }
    int GetPictureCount() const { return int(_pictures.size()); }
    float GetAlpha() const { return _alpha; }
    float GetScale() const { return _scale; }
    bool IsFading() const { return _fading; }
    const std::vector<std::string>& Links() const { return _links; }

private:
    // Disabled, or the menu's cross-promotion button shows its tooltip.
    bool Idle() const;

    std::vector<RectangleTexture*> _pictures;
    float _timer = 0.0f;
    float _showTime = kShowTime;
    float _scale = 0.0f;
    float _alpha = 0.0f;
    bool _fading = false;
    bool _fadingOut = false;
    bool _fadeInPending = true;
    GamePoint _at{40, 380};
    std::vector<std::string> _links;
    int _current = 0;
    bool _armed = true;
    bool _enabled = true;
    bool _hidden = false;
};
