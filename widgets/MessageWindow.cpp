/*
 * Builds the game's message box either from code or from an XML element, then sizes it from its
 * text resource and from the two buttons read from "buttons.xml". LoadButtons must run before
 * ComputeSize, because ComputeSize reads the buttons' rectangles. Draw turns the window's alpha
 * into a time for two spline curves, which give the pop-in scale and a shift that it keeps in
 * _popOffset. The mouse handlers take that shift back before passing points on, so hits land where
 * the buttons appear. The buttons are laid out under the text on the first Update, on every mouse
 * move and on a "setPos" message.
 */
#include "widgets/MessageWindow.h"

#include "foundation/XmlReaders.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/CheckButton.h"
#include "widgets/FormattedText.h"
#include "widgets/GameButton.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kThird = 1.0f / 3.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;
// The push button is drawn and hit-tested this much higher than it is laid out.
constexpr int kButtonRaise = 9;

// Three keys, then the gradient; Draw later samples the curve with the time derived from alpha.
void MakeCurve(SplinePath& curve, float a, float b, float c)
{
    curve.addKey(a);
    curve.addKey(b);
    curve.addKey(c);
    curve.CalculateGradient(false);
}

} // namespace

MessageWindow::MessageWindow(const std::string& name, bool withCheck) : Widget(name), _hasCheck(withCheck)
{
    // The size stays zero until ComputeSize; the relative position is taken from this rectangle.
    SetRect(100, 100, 0, 0);
    _relativePosition = _position;
    _textRes = FindFormattedText(name);
    if (!_textRes)
        LogError("MessageWindow \"" + name + "\": no text \"" + name + "\"");
    LoadButtons();
    // Only a window built with the check box is given the player's hints setting here; the XML
    // constructor always sets it.
    if (withCheck)
        SetHintsState();
    ComputeSize();
}

MessageWindow::MessageWindow(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    // Without a position element the window opens at (100, 100), as one built by code does.
    GamePoint position{100, 100};
    if (const TiXmlElement* place = element.FirstChildElement("position"))
        position = GUI::ReadTopPosition(*place);  // used as written, y up
    if (const TiXmlElement* check = element.FirstChildElement("checkbutton")) {
        // A checkbutton element without isVisible keeps the check box shown; with no checkbutton
        // element at all, _hasCheck keeps its default.
        std::int32_t visible = 1;
        ReadXmlInt(check, "isVisible", &visible);
        _hasCheck = visible != 0;
    }
    // Without a message element _textRes stays null, and the size comes from the buttons alone.
    if (const TiXmlElement* message = element.FirstChildElement("message")) {
        std::string id;
        ReadXmlString(message, "id", &id);
        _textRes = FindFormattedText(id);
        if (!_textRes)
            LogError("MessageWindow \"" + name + "\": no text \"" + id + "\"");
    }
    SetRect(position.x, position.y, 0, 0);
    _relativePosition = _position;
    LoadButtons();
    SetHintsState();
    ComputeSize();
}

MessageWindow::~MessageWindow() = default;

void MessageWindow::LoadButtons()
{
    _freeze = false;
    _tileTexture = GUI::GetWidgetTexture(_name, "#message_tile_texture");
    if (_tileTexture)
        _tileTexture->_linearFilter = 1;
    // The scale keys go from half size, past full size (1.1), back to 1.0; the offset keys go -10,
    // 15, 12, and Draw halves the sampled offset.
    MakeCurve(_offsetCurve, -10.0f, 15.0f, 12.0f);
    MakeCurve(_scaleCurve, 0.5f, 1.1f, 1.0f);

    TiXmlDocument document;
    // On this early return both buttons stay null; ComputeSize, Draw and the mouse handlers all
    // check for that.
    if (!LoadXmlWholeFile(document, "buttons.xml") || !document.RootElement()) {
        LogError("MessageWindow \"" + _name + "\": \"buttons.xml\" cannot be read; the window has no buttons");
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (const TiXmlElement* check = root->FirstChildElement("MessageBoxBtn1"))
        _checkButton = std::make_unique<GUI::CheckButton>("MessageBoxBtn1", *check);
    if (const TiXmlElement* button = root->FirstChildElement("MessageBoxBtn2"))
        _button = std::make_unique<GUI::GameButton>("MessageBoxBtn2", *button);
    if (!_checkButton || !_button)
        LogError("MessageWindow \"" + _name + "\": \"buttons.xml\" lacks MessageBoxBtn1 or MessageBoxBtn2");
    // With no check box object, _hasCheck is dropped, so the push button is centred at half the
    // width and the check box is neither drawn nor fed input.
    if (!_checkButton)
        _hasCheck = false;
}

void MessageWindow::SetHintsState()
{
    // Mirrors the active player's hintsEnabled into the check box through a SetState message,
    // which carries the value both as text and as a number.
    if (_checkButton)
        _checkButton->AcceptMessage(
            Message("SetState", g_GameInfo.getActivePlayer().hintsEnabled ? "1" : "0",
                    g_GameInfo.getActivePlayer().hintsEnabled ? 1 : 0));
}

void MessageWindow::ComputeSize()
{
    const int buttonWidth = _button ? _button->GetRect().w : 0;
    const int buttonHeight = _button ? _button->GetRect().h : 0;
    const int checkHeight = _checkButton ? _checkButton->GetHitRect().h : 0;
    // The button row is as high as the taller of the push button and the check box's hit area.
    _buttonHeight = float(std::max(buttonHeight, checkHeight));
    _checkWidth = _checkButton ? _checkButton->GetRect().w : 0;
    const int textWidth = _textRes ? _textRes->GetWidth() : 0;
    const int textHeight = _textRes ? _textRes->GetHeight() : 0;
    // Example: a check box 100 wide, a button 120 wide and text 300 wide give max(244, 339) = 339;
    // the height is the text height plus the button row plus 40.
    const int width = std::max(_checkWidth + buttonWidth + 24, textWidth + 39);
    const int height = int(float(textHeight) + _buttonHeight + 40.0f);
    _size = GamePoint{width, height};
    SyncRect();
    // Until the first update lays them out, the buttons stand at the window's height.
    if (_checkButton)
        _checkButton->SetRect(_position.x + width / 4 - _checkWidth / 2, _position.y, _checkButton->GetRect().w,
                              _checkButton->GetRect().h);
    if (_button) {
        // With the check box, the check is centred at a quarter of the width and the push button
        // at three quarters; for width 339 that is 84 + 169 = 253.
        const int centre = _hasCheck ? width / 4 + width / 2 : width / 2;
        _button->SetRect(_position.x + centre - buttonWidth / 2, _position.y, buttonWidth, buttonHeight);
    }
}

void MessageWindow::PlaceChildWidget(const GamePoint& point)
{
    _position = point;
    // Only a top-level window takes the point as its relative position.
    if (!_parent)
        _relativePosition = point;
    SyncRect();
    const int w = _size.x;
    if (_button) {
        const IntRect& r = _button->GetRect();
        const int x = _hasCheck ? _position.x + w / 4 + w / 2 - r.w / 2 : point.x + w / 2 - r.w / 2;
        // With _border 40 this gives int(5 - 20) = -15, so the push button is set 15 higher than
        // the point; the check box gets int(5 - 33.2) = -28, so it sits 28 higher.
        _button->SetRect(x, point.y - int(5 - _border * 0.5f), r.w, r.h);
    }
    if (_checkButton) {
        const IntRect& r = _checkButton->GetRect();
        _checkButton->SetRect(_position.x + w / 4 - _checkWidth / 2, _position.y - int(5 - _border * 0.83f), r.w, r.h);
    }
}

void MessageWindow::Update(float)
{
    // The first update lays the buttons out from wherever the window stands at that moment.
    if (_needsLayout) {
        PlaceChildWidget(_position);
        _needsLayout = false;
    }
}

void MessageWindow::AcceptMessage(const Message& message)
{
    if (!message.is("setPos"))
        return;
    // A message without a readable newPos leaves the window where it is.
    if (const auto point = GUI::MessageValue<GamePoint>(message, "newPos", "MessageWindow \"" + _name + "\""))
        PlaceChildWidget(*point);
}

bool MessageWindow::MouseDown(const GamePoint& point)
{
    // Draw shifts the picture left by _popOffset and up by _popOffset, so the point is moved back
    // by its integer part. The push button is drawn kButtonRaise higher, so it gets the point that
    // much lower.
    const int o = int(_popOffset);
    // The push button has the first claim. Only if it declines is the shown check box tried, and
    // only without a check box does the base widget get the press.
    if (_button && _button->MouseDown(GamePoint{point.x + o, point.y - o - kButtonRaise}))
        return true;
    if (_hasCheck && _checkButton)
        return _checkButton->MouseDown(GamePoint{point.x + o, point.y - o});
    return Widget::MouseDown(point);
}

template <class Handle>
void MessageWindow::ForwardToButtons(const GamePoint& point, Handle handle)
{
    const int o = int(_popOffset);
    if (_button)
        handle(*_button, GamePoint{point.x + o, point.y - o - kButtonRaise});
    if (_hasCheck && _checkButton)
        handle(*_checkButton, GamePoint{point.x + o, point.y - o});
}

void MessageWindow::MouseUp(const GamePoint& point)
{
    ForwardToButtons(point, [](Widget& button, const GamePoint& p) { button.MouseUp(p); });
    Widget::MouseUp(point);
}

void MessageWindow::MouseMove(const GamePoint& point)
{
    ForwardToButtons(point, [](Widget& button, const GamePoint& p) { button.MouseMove(p); });
    Widget::MouseMove(point);
    // Every move lays the buttons out again from the window's position.
    PlaceChildWidget(_position);
}

void MessageWindow::DrawFrame(int w, int h) const
{
    // Without the tile texture no frame is drawn, but the text and buttons still are.
    if (!_tileTexture)
        return;
    _tileTexture->Bind();
    // The texture is cut into thirds: the corners come from the corner thirds, the edges from the
    // edge middles and the body from the centre third.
    const int b = _border;
    const struct {
        int x, y, w, h;
        float u0, u1, v0, v1;
    } tiles[] = {
        {0, b, w, h - 60, kThird, kTwoThirds, kThird, kTwoThirds},
        {-b, 0, b, b, 0.0f, kThird, 0.0f, kThird},
        {-b, h - 20, b, b, 0.0f, kThird, kTwoThirds, 1.0f},
        {w, 0, b, b, kTwoThirds, 1.0f, 0.0f, kThird},
        {w, h - 20, b, b, kTwoThirds, 1.0f, kTwoThirds, 1.0f},
        {0, 0, w, b, kThird, kTwoThirds, 0.0f, kThird},
        {0, h - 20, w, b, kThird, kTwoThirds, kTwoThirds, 1.0f},
        {-b, b, b, h - 60, 0.0f, kThird, kThird, kTwoThirds},
        {w, b, b, h - 60, kTwoThirds, 1.0f, kThird, kTwoThirds},
    };
    // Coordinates are in the scaled space, with the window's corner at the origin. With _border 40
    // and h 200 the body spans y 40 to 180, the strips span 0 to 40 and 180 to 220, and the side
    // columns reach 40 beyond x 0 and beyond w.
    for (const auto& t : tiles)
        Render::g_RenderDevice.DrawTexture(t.x, t.y, t.w, t.h, t.u0, t.u1, t.v0, t.v1);
}

void MessageWindow::DrawButton(Widget& button, float scale, int raise)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The laid-out rectangle is put back after drawing, because hit tests and layout use it.
    const IntRect laidOut = button.GetRect();
    // The button's centre; below, its distance from the window's centre is scaled by the same
    // factor as the frame.
    const float cx = laidOut.x + laidOut.w / 2.0f, cy = laidOut.y + laidOut.h / 2.0f;
    const float w = float(_size.x), h = float(_size.y);
    // The window's colour, alpha included, is given to the button, so the button fades with the
    // window.
    button.setColor(_color);
    device.PushMatrix();
    // Moves the origin so that the button centre's distance from the window centre is multiplied
    // by scale, then adds the pop-in shift. For example, scale 0.5 puts a centre that lies 100
    // right of the window's centre at 50 right of it.
    GUI::TranslateBy(_position.x - _popOffset + w / 2.0f - scale * (_position.x + w / 2.0f - cx),
                     _position.y + _popOffset + h / 2.0f - scale * (_position.y + h / 2.0f - cy));
    device.ScaleUniform(scale);
    // The button is drawn centred on the new origin and lifted by raise; the next lines restore
    // its rectangle.
    button.SetRect(-laidOut.w / 2, raise - laidOut.h / 2, laidOut.w, laidOut.h);
    button.Draw();
    button.SetRect(laidOut.x, laidOut.y, laidOut.w, laidOut.h);
    device.PopMatrix();
}

void MessageWindow::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The window's alpha, from 0 to 255, is the animation time, so a window fading in pops in with
    // it.
    const float t = _color.a / 255.0f;
    const float s = _scaleCurve.getGlobalFrame(t);
    _popOffset = 0.5f * _offsetCurve.getGlobalFrame(t);
    const int w = _size.x, h = _size.y;
    if (_textRes)
        _textRes->SetColor(_color);
    GUI::SetDrawColor(_color);
    device.PushMatrix();
    // Scales the frame about the window centre: on x the corner moves by w/2 - s*w/2, plus the
    // pop-in shift.
    GUI::TranslateBy(_position.x - _popOffset + w / 2.0f - s * w / 2.0f, _position.y + _popOffset + h / 2.0f - s * h / 2.0f);
    device.ScaleUniform(s);
    DrawFrame(w, h);
    // With h as ComputeSize makes it, h - 80 - buttonHeight - textHeight is -40, so the text's y
    // is h - 30 + 20 = h - 10.
    if (_textRes)
        _textRes->Draw(w / 2, h - 30 - (h - 80 - int(_buttonHeight) - _textRes->GetHeight()) / 2, 2);
    device.PopMatrix();
    // The buttons are drawn after the pop, because DrawButton applies its own scale and shift
    // about the same centre.
    if (_hasCheck && _checkButton)
        DrawButton(*_checkButton, s, 0);
    if (_button)
        DrawButton(*_button, s, kButtonRaise);
    GUI::ResetDrawColor();
}
