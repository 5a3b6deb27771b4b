#pragma once

#include "gui/Widget.h"

#include <map>
#include <string>

class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// One stone of the calendar ring: its glow picture, whose size also bounds it for the mouse, and its sound.
struct StonePart {
    RectangleTexture* texture = nullptr;  // shared, not owned
    int x = 0;
    int y = 0;
    std::string sound;

    int Width() const;
    int Height() const;
    // Both bounds included.
    bool Contains(int px, int py) const;
};

// The stones the player has earned: the one under the mouse glows and plays its sound when reached.
class StoneSet {
public:
    StoneSet();

    // "stone0" .. "stone7" and "alpha" items.
    void LoadItem(const TiXmlElement& item);
    // Looks at the menu's mouse record.
    void Update(float dt);
    void UpdateAt(float dt, int mouseX, int mouseY);
    void Draw();

    // 8 from the second play-through on, else the furthest stage minus 1.
    void RefreshCount();
    void ShowAll() { _count = 8; }

    int Count() const { return _count; }
    int Current() const { return _current; }
    int GlowAlpha() const { return _glowAlpha; }
    // The glow's alpha byte now.
    int PulseAlpha() const;
    bool muted = false;

    const std::map<int, StonePart>& Stones() const { return _stones; }

private:
    std::map<int, StonePart> _stones;
    int _count = 0;
    float _time = 0.0f;
    int _current = -1;
    int _glowAlpha = 100;
};

// The stones' hover glow over a ring shown without the artifact screen.
class MainMenuStoneOverlay : public Widget {
public:
    MainMenuStoneOverlay(const std::string& name, const TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    StoneSet& Stones() { return _stones; }

private:
    StoneSet _stones;
};

} // namespace MainMenu
