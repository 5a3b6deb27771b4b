#pragma once

#include "gui/Widget.h"

#include <string>

class RectangleTexture;
class TiXmlElement;

// The menu's greeting: the welcome picture, the player's name and a change-user picture that lights up under
// the mouse and posts "press" when clicked. Scripts give the name with "SetProfile".
class ProfileButton : public Widget {
public:
    ProfileButton(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    const std::string& ShownName() const { return _shownName; }
    GamePoint Anchor() const { return _anchor; }
    // Where the change-user picture is hovered: from its corner, its own size, bounds included.
    bool OverChangeUser(const GamePoint& point) const;
    // The band that takes presses, laid out for a name of this width.
    void Layout(int nameWidth);

private:
    GamePoint ChangeUserCorner() const;

    RectangleTexture* _welcome = nullptr;  // shared, not owned
    RectangleTexture* _changeUser = nullptr;
    RectangleTexture* _changeUserGlow = nullptr;
    std::string _shownName = "Player";
    int _profileOffsetX = 0;
    int _profileOffsetY = 0;
    int _changeUserOffset = 0;
    GamePoint _nameAdjust{0, 0};
    GamePoint _changeAdjust{0, 0};
    GamePoint _anchor{0, kVirtualScreenHeight};
    int _bannerWidth = 0;
};
