/*
 * Builds the greeting banner from shared textures and XML offsets. Each frame it lays out its
 * press rectangle around an anchor from the width of the current name, then draws the welcome
 * picture, the name and the change-user picture. MouseMove tracks hover, and a release posts
 * "press" under the widget's name only while hovering and while the base widget holds a press.
 */
#include "menu/ProfileButton.h"

#include "foundation/XmlReaders.h"
#include "gui/GuiHost.h"
#include "gui/MessageQueue.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

namespace {

constexpr const char* kFont = "Kabel30";

// Missing textures count as size 0, so layout and hit tests still work without them.
int Width(const RectangleTexture* texture)
{
    return texture ? texture->GetWidth() : 0;
}

int Height(const RectangleTexture* texture)
{
    return texture ? texture->GetHeight() : 0;
}

void DrawPicture(RectangleTexture* texture, int x, int y)
{
    if (!texture)
        return;
    texture->Bind();
    texture->DrawAt(GamePoint{x, y});
}

} // namespace

ProfileButton::ProfileButton(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _welcome = GUI::GetSharedWidgetTexture(name, "#Welcome");
    _changeUser = GUI::GetSharedWidgetTexture(name, "#ChangeUser");
    _changeUserGlow = GUI::GetSharedWidgetTexture(name, "#ChangeUserGlow");
    SetFreeze(true);
    _profileOffsetX = XmlInt(&element, "profileOffsetX");
    _profileOffsetY = XmlInt(&element, "profileOffsetY");
    _changeUserOffset = XmlInt(&element, "changeUserOffset");
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->Value();
        if (tag == "position") {
            // XML positions run y-down and are flipped into the y-up virtual screen: y 100 on a
            // screen 600 high gives 500.
            const GamePoint p = XmlPoint(child);
            _anchor = GamePoint{p.x, kVirtualScreenHeight - p.y};
        } else if (tag == "adjustingName") {
            _nameAdjust = XmlPoint(child);
        } else if (tag == "adjustingChange") {
            _changeAdjust = XmlPoint(child);
        }
    }
    // The widget starts at the anchor with an empty rectangle until the first Draw lays it out.
    _position = _anchor;
    SetRect(_anchor.x, _anchor.y, 0, 0);
}

void ProfileButton::Layout(int nameWidth)
{
    // For example, welcome 200, gap 10 and name 90 give a width of 300, centred on the anchor from
    // x - 150, and 60 high from 30 below to 30 above.
    _bannerWidth = Width(_welcome) + _profileOffsetX + nameWidth;
    const int half = _bannerWidth / 2;
    SetRect(_anchor.x - half, _anchor.y - 30, _bannerWidth, 60);
}

GamePoint ProfileButton::ChangeUserCorner() const
{
    return GamePoint{_anchor.x - Width(_changeUser) / 2, _anchor.y + _changeUserOffset};
}

bool ProfileButton::OverChangeUser(const GamePoint& point) const
{
    const GamePoint corner = ChangeUserCorner();
    return point.x >= corner.x && point.x <= corner.x + Width(_changeUser) && point.y >= corner.y &&
           point.y <= corner.y + Height(_changeUser);
}

void ProfileButton::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetFont(kFont);
    // Layout runs in every Draw, so the press rectangle follows names set by SetProfile.
    Layout(device.GetTextWidth(_shownName, kFont));
    const int half = _bannerWidth / 2;
    const int welcomeX = _anchor.x - half + _nameAdjust.x;
    const int welcomeY = _anchor.y + _nameAdjust.y;
    DrawPicture(_welcome, welcomeX, welcomeY);

    device.SetFont(kFont);
    // The name starts right after the welcome picture plus the gap Layout counts, so it ends at
    // anchor x + half + _nameAdjust.x.
    device.DrawText(welcomeX + Width(_welcome) + _profileOffsetX, welcomeY + _profileOffsetY, _shownName, 1.0f, 0,
                    false);

    const GamePoint corner = ChangeUserCorner();
    // Only the drawing moves by _changeAdjust; OverChangeUser still tests the unshifted corner.
    const int x = corner.x + _changeAdjust.x;
    const int y = corner.y + _changeAdjust.y;
    DrawPicture(_changeUser, x, y);
    if (_underMouse) {
        // The glow is added over the plain picture, and blending is switched back so later drawing
        // is unaffected.
        GUI::SetAdditiveBlending(true);
        DrawPicture(_changeUserGlow, x, y);
        GUI::SetAdditiveBlending(false);
    }
}

void ProfileButton::MouseMove(const GamePoint& point)
{
    _underMouse = OverChangeUser(point);
    // Only hovering sets the active cursor; leaving the picture does not reset it here.
    if (_underMouse)
        Core::GetGuiHost().ShowCursorActive();
}

bool ProfileButton::MouseDown(const GamePoint& point)
{
    // The base class decides whether the press hit. Only a hit plays the click and restores the
    // normal cursor.
    const bool hit = Widget::MouseDown(point);
    if (hit) {
        PlayWidgetSample("ButtonClick");
        GUI::ShowCursorNormal();
    }
    return hit;
}

void ProfileButton::MouseUp(const GamePoint& point)
{
    // Both conditions are read before the release reaches the base class.
    if (_underMouse && _pressed)
        g_MessageQueue.Post(Message(_name, "press"));
    Widget::MouseUp(point);
}

void ProfileButton::AcceptMessage(const Message& message)
{
    // Other messages are ignored. The new name shows and resizes the banner from the next Draw.
    if (message.is("SetProfile"))
        _shownName = message.getData();
}
