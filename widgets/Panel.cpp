/*
 * Reads a background panel from XML and draws its texture in one of two ways: at the widget
 * position, or, when isResizeBack is set, as a nine-part frame stretched over the rectangle from
 * rectPosition. That rectangle is kept in _backRect, apart from the widget's own rectangle,
 * because a later texture element resets the widget size to the texture's. A press on the panel
 * first posts "press" under the panel's name and then goes to the base widget. SolidRect fills the
 * game area plus the letter-box margins with its colour.
 */
#include "widgets/Panel.h"

#include "foundation/XmlReaders.h"
#include "gui/MessageQueue.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

namespace GUI {

namespace {

// The frame's fixed borders in pixels and where they end in the texture.
constexpr int kLeft = 28;
constexpr int kRight = 30;
constexpr int kTop = 34;
constexpr int kBottom = 26;
constexpr float kU1 = 0.2333333f;
constexpr float kU2 = 0.75f;
constexpr float kV1 = 0.2833333f;
constexpr float kV2 = 0.7833334f;

} // namespace

Panel::Panel(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _hoverCursor = false;
    ReadXmlBool(&element, "freeze", &_freeze);
    ReadXmlBool(&element, "static", &_static);
    ReadXmlBool(&element, "isResizeBack", &_isResizeBack);
    // Children are read in document order, so a later element overrides what an earlier one set
    // for position or size.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "position") {
            SetPosition(ReadTopPosition(*child));
        } else if (tag == "rectPosition") {
            ReadScreenInt(*child, "x", &_backRect.x);
            ReadScreenInt(*child, "y", &_backRect.y);
            ReadScreenInt(*child, "width", &_backRect.w);
            ReadScreenInt(*child, "height", &_backRect.h);
            // The widget rectangle starts as the back rectangle, but only _backRect decides where
            // the nine parts are drawn.
            SetRect(_backRect.x, _backRect.y, _backRect.w, _backRect.h);
            _relativePosition = _position;
        } else if (tag == "texture") {
            std::string id;
            ReadXmlString(child, "name", &id);
            _texture = GetWidgetTexture(_name, id);
            if (_texture) {
                // The widget takes the texture's size, replacing any size set by an earlier
                // rectPosition.
                _size = GamePoint{_texture->GetWidth(), _texture->GetHeight()};
                SyncRect();
            }
        } else if (tag == "input_mask") {
            SetHitMask(LoadInputMask(_name, *child));
        }
    }
}

bool Panel::MouseDown(const GamePoint& point)
{
    // The message is posted for every press offered to the panel, before and regardless of the
    // base widget's answer.
    g_MessageQueue.Post(Message(_name, "press"));
    return Widget::MouseDown(point);
}

void Panel::Draw()
{
    if (!_visible || !_texture)
        return;
    SetDrawColor(_color);
    // Bound once; every piece of the nine-part frame reuses it.
    _texture->Bind();
    if (_isResizeBack)
        DrawNinePart();
    else
        _texture->DrawAt(_position);
    ResetDrawColor();
}

void Panel::DrawNinePart() const
{
    // Corners keep their pixel sizes, edges stretch along one axis and the centre along both. With
    // W 200 and H 100 the middle column is 200 - 28 - 30 = 142 wide and the middle row 100 - 34 -
    // 26 = 40 high. W needs to be at least 58 and H at least 60 for the middle pieces to have a
    // non-negative size.
    const int X = _backRect.x, Y = _backRect.y, W = _backRect.w, H = _backRect.h;
    const struct {
        int x, y, w, h;
        float u0, u1, v0, v1;
    } pieces[] = {
        {X, Y, kLeft, kTop, 0.0f, kU1, 0.0f, kV1},
        {X, Y + kTop, kLeft, H - kTop - kBottom, 0.0f, kU1, kV1, kV2},
        {X, Y + H - kBottom, kLeft, kBottom, 0.0f, kU1, kV2, 1.0f},
        {X + kLeft, Y + H - kBottom, W - kLeft - kRight, kBottom, kU1, kU2, kV2, 1.0f},
        {X + W - kRight, Y + H - kBottom, kRight, kBottom, kU2, 1.0f, kV2, 1.0f},
        {X + W - kRight, Y + kTop, kRight, H - kTop - kBottom, kU2, 1.0f, kV1, kV2},
        {X + W - kRight, Y, kRight, kTop, kU2, 1.0f, 0.0f, kV1},
        {X + kLeft, Y, W - kLeft - kRight, kTop, kU1, kU2, 0.0f, kV1},
        {X + kLeft, Y + kTop, W - kLeft - kRight, H - kTop - kBottom, kU1, kU2, kV1, kV2},
    };
    for (const auto& p : pieces)
        Render::g_RenderDevice.DrawTexture(p.x, p.y, p.w, p.h, p.u0, p.u1, p.v0, p.v1);
}

} // namespace GUI

SolidRect::SolidRect(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    // Frozen and static from the start.
    _freeze = true;
    _static = true;
    if (const TiXmlElement* color = element.FirstChildElement("color"))
        _color = Color::ReadXml(*color);
    // Only the presence of a rectangle element matters; none of its attributes are read.
    if (element.FirstChildElement("rectangle")) {
        Render::ScreenRect margins{};
        RenderVisibleScreenRect(margins);
        const int left = int(margins.left), top = int(margins.top);
        // Starts one margin left of and below the game area's corner and spans the area plus a
        // margin on each side; margins of 50 by 0 give x -50 and width kVirtualScreenWidth + 100.
        SetRect(-left, -top, kVirtualScreenWidth + 2 * left, kVirtualScreenHeight + 2 * top);
        _relativePosition = _position;
    }
}

void SolidRect::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The bound texture is remembered and restored after the fill, for the widgets drawn next.
    IDirect3DTexture8* previous = device.CurrentTexture();
    Render::ScreenRect margins{};
    RenderVisibleScreenRect(margins);
    // In virtual units: the game area plus both margins on each axis.
    const float width = kVirtualScreenWidth + 2.0f * margins.left;
    const float height = kVirtualScreenHeight + 2.0f * margins.top;
    GUI::DrawPlainRect(-margins.left, -margins.top, width, height, _color);
    device.RestoreTexture(previous);
}
