/*
 * A panel that splits at a middle seam: its upper and lower pieces move apart as _lift goes from 0
 * to 1 and fall back shut, with bounces, when it closes. Script messages pick a state and reset
 * _alpha, _progress, _lift and _velocity. Update advances those values, keeps the clip rect and
 * two sand effects on the seam's edges, and posts "Opened", "PopLayer" or "NextLayer" when a state
 * ends. Draw reads the same values to fade a backdrop, scale the panel and place each piece. The
 * embedded GameButton is enabled only while the panel rests open or idle.
 */
#include "widgets/DynamicPanel.h"

#include "foundation/MathConstants.h"
#include "foundation/MathHelpers.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "gui/MessageQueue.h"
#include "gui/ParticleEffectRunner.h"
#include "gui/ScreenImpl.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/GameButton.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// How long a fast close rests after landing before it tells the script.
constexpr float kLandingWait = 0.07f;
// Each bounce sends the halves back up at 30% of their landing speed.
constexpr float kRestitution = 0.3f;
// In lift units per second squared, where a lift of 1 is fully open.
constexpr float kGravity = 5.0f;
// Ear offset at full lift; the ears follow the lift linearly.
constexpr float kEarRise = -20.0f;

// Rounds, then clamps, so 0.2 gives 51 and any factor of 1 or more gives 255.
std::uint8_t AlphaByte(float factor)
{
    return static_cast<std::uint8_t>(std::clamp(RoundToInt(factor * 255.0f), 0, 255));
}

// Scripts give the bounces of a fast close: below none the halves would never land, and past a few
// the bounces are too small to see yet still take a frame each.
constexpr int kMostBounces = 10;

// Requests outside 0..10 are logged and clamped: 15 becomes 10, and -2 becomes 0.
int BounceCount(const std::string& panel, int requested)
{
    const int bounces = std::clamp(requested, 0, kMostBounces);
    if (bounces != requested)
        LogError("DynamicPanel \"" + panel + "\": " + std::to_string(requested) + " bounces asked for, " +
                 std::to_string(bounces) + " made");
    return bounces;
}

const char* CloseSample(int bounces)
{
    return bounces == 0 ? "DynamicPanelClose0" : bounces == 1 ? "DynamicPanelClose1" : "DynamicPanelClose2";
}

GamePoint ReadPoint(const TiXmlElement& element)
{
    std::int32_t x = 0, y = 0;
    ReadXmlInt(&element, "x", &x);
    ReadXmlInt(&element, "y", &y);
    return GamePoint{x, y};
}

} // namespace

DynamicPanel::DynamicPanel(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _hoverCursor = false;
    ReadXmlBool(&element, "freeze", &_freeze);
    ReadXmlBool(&element, "static", &_static);
    ReadXmlBool(&element, "openOnClick", &_openOnClick);
    // Maps each tag to its offset field, so one child loop reads all of them.
    const struct {
        const char* tag;
        GamePoint* point;
    } offsets[] = {
        {"upPos", &_upPos},           {"downPos", &_downPos},         {"leftPos", &_leftPos},
        {"rightPos", &_rightPos},     {"leftEarPos", &_leftEarPos},   {"rightEarPos", &_rightEarPos},
        {"leftEyePos", &_leftEyePos}, {"rightEyePos", &_rightEyePos},
    };
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        for (const auto& offset : offsets)
            if (tag == offset.tag)
                *offset.point = ReadPoint(*child);
        if (tag == "rect") {
            const GamePoint corner = ReadPoint(*child);
            std::int32_t width = 0, height = 0;
            ReadXmlInt(child, "width", &width);
            ReadXmlInt(child, "height", &height);
            // The y is flipped to count from the bottom. The height loses _squeeze as it has been
            // read so far, so a texture element's dsqueeze only counts here when that element
            // comes before rect.
            _panelRect = IntRect{corner.x, kVirtualScreenHeight - corner.y, width, height - _squeeze};
            SetRect(_panelRect.x, _panelRect.y, _panelRect.w, _panelRect.h);
            _relativePosition = _position;
        } else if (tag == "GameButton") {
            std::string buttonName;
            if (!ReadXmlString(child, "name", &buttonName) || buttonName.empty()) {
                LogError("DynamicPanel \"" + _name + "\": a GameButton without a name is left out");
                continue;
            }
            // A later GameButton element replaces an earlier one.
            _button = std::make_unique<GameButton>(buttonName, *child);
            std::int32_t boundToTop = 0;
            ReadXmlInt(child, "isBoundToTop", &boundToTop);
            _buttonOnTop = boundToTop != 0;
            // Kept as an offset from the piece the button rides on; PlaceAndDrawButton adds it on
            // each frame.
            _buttonPos = GamePoint{_button->GetPosition().x, kVirtualScreenHeight - _button->GetPosition().y};
            _button->SetEnabled(false);
        } else if (tag == "texture") {
            ReadTextures(*child);
        } else if (tag == "input_mask") {
            SetHitMask(LoadInputMask(_name, *child));
        }
    }
    // Ears and eye light are optional; any missing piece is simply not drawn.
    if (!_texUp || !_texDown || !_texLeft || !_texRight || !_texBack)
        LogError("DynamicPanel \"" + _name + "\": needs the textures up, down, left, right and back; the missing "
                 "pieces are not drawn");
}

DynamicPanel::~DynamicPanel()
{
    StopSand(false);
}

void DynamicPanel::ReadTextures(const TiXmlElement& element)
{
    const struct {
        const char* attribute;
        WidgetTexture* texture;
    } pieces[] = {
        {"up", &_texUp},           {"down", &_texDown},         {"left", &_texLeft},
        {"right", &_texRight},     {"back", &_texBack},         {"leftEar", &_texLeftEar},
        {"rightEar", &_texRightEar}, {"eyeLight", &_texEyeLight},
    };
    for (const auto& piece : pieces) {
        std::string id;
        if (ReadXmlString(&element, piece.attribute, &id))
            *piece.texture = GetWidgetTexture(_name, id);
    }
    std::int32_t squeeze = _squeeze;
    ReadXmlInt(&element, "dsqueeze", &squeeze);
    _squeeze = squeeze;
}

// Effects can end on their own. A handle whose effect is no longer in the screen's list is
// cleared, so later calls see no sand.
IEffect* DynamicPanel::LiveSand(EffectRef& effect) const
{
    IEffect* running = g_Screen.GetEffects()->Find(effect);
    if (!running)
        effect = nullptr;
    return running;
}

void DynamicPanel::StartSand(bool opening)
{
    // Both effects sit 15 units left of the panel's centre. Opening puts them on the seam's two
    // edges (a squeeze of 7 gives ±3). Closing starts them 500 below the panel's y until Update
    // moves them.
    const float x = float(_position.x) + 0.5f * float(_panelRect.w) - 15.0f;
    const float middle = float(_position.y + _rect.h / 2);
    const float lowY = opening ? middle - float(_squeeze / 2) : float(_position.y - 500);
    const float highY = opening ? middle + float(_squeeze / 2) : float(_position.y - 500);
    IEffect* low = g_Screen.GetEffects()->AddEffect("PanelSand");
    IEffect* high = g_Screen.GetEffects()->AddEffect("PanelSand");
    low->SetPosition(x, lowY);
    high->SetPosition(x, highY);
    _sandLow = low;
    _sandHigh = high;
}

void DynamicPanel::StopSand(bool atOnce)
{
    for (EffectRef* sand : {&_sandLow, &_sandHigh}) {
        // Only particle runners are stopped, but the handle is dropped either way.
        if (auto* runner = dynamic_cast<ParticleEffectRunner*>(LiveSand(*sand))) {
            if (atOnce)
                runner->Effect().Finish();
            else
                runner->Effect().Stop();
        }
        *sand = nullptr;
    }
}

void DynamicPanel::SetActivated(bool active)
{
    // The button follows the panel's activity, so it is disabled while the panel moves.
    _active = active;
    SetActive(active);
    if (_button)
        _button->SetEnabled(active);
}

void DynamicPanel::FinishOpening()
{
    // Jumps straight to the fully open values, for a click that cuts an opening short.
    _alpha = _progress = _lift = _eyeGlow = 1.0f;
    _earOffset = kEarRise;
    _state = kOpen;
    StopSand(false);
    SetActivated(true);
    g_MessageQueue.Post(Message("Opened"));
}

void DynamicPanel::AcceptMessage(const Message& message)
{
    // Read for every message, but used only by SetNeedFade, OnlyClose and FastClose.
    const int n = message.getIntegerParam();
    if (message.is("SetNeedFade")) {
        // A zero turns the backdrop off; any other number turns it on.
        _noFade = n == 0;
    } else if (message.is("Open")) {
        // A full open: Update first fades in at closed lift, then opens. Old sand is finished at
        // once before new sand starts at the seam.
        _alpha = _progress = _lift = _earOffset = 0.0f;
        _state = kOpening;
        PlayWidgetSample("DynamicPanelAppearance");
        StopSand(true);
        StartSand(true);
    } else if (message.is("FastOpen") || message.is("OnlyOpen")) {
        // No fade-in and no sand. FastOpen ends open, while OnlyOpen ends idle and posts
        // "PopLayer".
        _progress = _lift = 0.0f;
        _alpha = 1.0f;
        _state = message.is("FastOpen") ? kFastOpening : kOnlyOpening;
        PlayWidgetSample("DynamicPanelOpen");
    } else if (message.is("OnlyApp")) {
        // Fades in with the halves shut, then idles and posts "PopLayer".
        _progress = _lift = _alpha = 0.0f;
        _state = kAppearing;
        PlayWidgetSample("DynamicPanelAppearance");
    } else if (message.is("OnlyClose")) {
        // Falls from fully open with the requested bounces and no sand.
        _lift = _alpha = 1.0f;
        _velocity = _progress = 0.0f;
        _bounces = BounceCount(_name, n);
        _state = kOnlyClosing;
        PlayWidgetSample(CloseSample(_bounces));
    } else if (message.is("Close")) {
        // Falls from whatever lift the panel has, with three bounces. It starts sand only if none
        // is still running.
        _velocity = 0.0f;
        _bounces = 3;
        _state = kClosing;
        PlayWidgetSample("DynamicPanelClose2");
        if (!LiveSand(_sandLow) && !LiveSand(_sandHigh))
            StartSand(false);
    } else if (message.is("SimpleClose")) {
        _velocity = 0.0f;
        _bounces = 0;
        _state = kClosing;
        PlayWidgetSample("DynamicPanelClose0");
    } else if (message.is("FastClose")) {
        // Like OnlyClose, but it falls from the current lift, adds sand and ends with "NextLayer".
        _velocity = _progress = 0.0f;
        _bounces = BounceCount(_name, n);
        _state = kFastClosing;
        PlayWidgetSample(CloseSample(_bounces));
        if (!LiveSand(_sandLow) && !LiveSand(_sandHigh))
            StartSand(false);
    }
}

bool DynamicPanel::MouseDown(const GamePoint& point)
{
    // Presses are ignored during a normal close, and during an opening unless openOnClick is set.
    if (_state == kClosing || (_state == kOpening && !_openOnClick))
        return false;
    if (_button)
        _button->MouseDown(point);
    g_MessageQueue.Post(Message(_name, "press"));
    // A click during an opening completes it at once.
    if (_state == kOpening)
        FinishOpening();
    return Widget::MouseDown(point);
}

void DynamicPanel::MouseUp(const GamePoint& point)
{
    if (_button)
        _button->MouseUp(point);
}

void DynamicPanel::MouseMove(const GamePoint& point)
{
    if (_button)
        _button->MouseMove(point);
}

void DynamicPanel::OpeningCurve(float pi)
{
    // Eases twice over. Progress 0.5 gives sin(pi/4) = 0.707 and then a lift of sin(1.11) = 0.896;
    // with kPi, progress 1 gives exactly 1.
    _lift = std::sin(pi / 2.0f * std::sin(kPi / 2.0f * _progress));
    // The eye glow rises to 1 by progress 0.6, then holds until Update fades it.
    if (_progress <= 0.6f)
        _eyeGlow = std::sin(_progress * kPi / 2.0f / 0.6f);
    _earOffset = kEarRise * _lift;
    if (_progress > 0.6f)
        StopSand(false);
}

void DynamicPanel::Fall(float seconds)
{
    // A negative count means the halves have landed and the fall is over.
    if (_bounces < 0)
        return;
    // Explicit stepping from lift 1 at rest: the halves land after about 0.63 s at about 3.2 lift
    // units per second, and the first bounce rises about 0.09.
    _lift += _velocity * seconds;
    _earOffset = kEarRise * _lift;
    _velocity -= kGravity * seconds;
    // A normal close stops its sand once fewer than two bounces remain.
    if (_state == kClosing && _bounces < 2)
        StopSand(false);
    if (_lift >= 0.0f)
        return;
    if (_bounces > 0) {
        --_bounces;
        // Mirrors the overshoot below zero back up and reverses the speed, scaled down.
        _lift = -_lift;
        _velocity = -kRestitution * _velocity;
        return;
    }
    if (_state == kClosing) {
        // A normal close has landed; the -1 count makes Update fade the panel out.
        _progress = _lift = 0.0f;
        _bounces = -1;
        PlayWidgetSample("DynamicPanelAppearance");
        StopSand(false);
        return;
    }
    // The fast closes rest a moment on the ground before they tell the script.
    _lift = 0.0f;
    StopSand(false);
    // _progress serves as the landing timer here; the fast closes zeroed it when their message
    // came.
    _progress += seconds;
    if (_progress > kLandingWait) {
        _bounces = -1;
        g_MessageQueue.Post(Message(_state == kFastClosing ? "NextLayer" : "PopLayer"));
    }
}

void DynamicPanel::Update(float seconds)
{
    const int h = _panelRect.h;
    const int cy = _panelRect.y + h / 2;
    // The gap's edges: with h 200, lift 0.5, no squeeze and downPos.y 0, d is 50, lower is cy-50
    // and upper is cy+40, so the clip rect shows children only in those 90 rows. upper never drops
    // below lower.
    const int d = int(float(h / 2) * _lift);
    const int lower = cy + _downPos.y - _squeeze / 2 - d;
    const int upper = std::max(lower, cy + d + _squeeze / 2 - 10);
    // The sand follows the widget's current position, while the clip uses the rect read from XML.
    const int shift = _position.y - _panelRect.y;
    if (IEffect* low = LiveSand(_sandLow))
        low->SetPosition(float(_position.x) + 0.5f * float(_panelRect.w) - 15.0f, float(lower + shift));
    if (IEffect* high = LiveSand(_sandHigh))
        high->SetPosition(float(_position.x) + 0.5f * float(_panelRect.w) - 15.0f, float(upper + shift));
    SetClipRect(_panelRect.x, lower, _panelRect.w, upper - lower);

    ForEachChild([&](Widget& child) { child.Update(seconds); });

    // Outside the first 60% of an opening, the eye glow fades at 2 per second.
    if (_progress > 0.6f || (_state != kOpening && _state != kFastOpening))
        _eyeGlow = std::max(0.0f, _eyeGlow - 2.0f * seconds);

    if (_state == kOpen || _state == kIdle)
        return;
    // In motion, the panel and its button stay inactive; the block at the end reactivates them on
    // arrival.
    if (_active)
        SetActivated(false);
    const int before = _state;
    switch (_state) {
    case kOpening:
        // The fade-in takes half a second and then plays the open sample. Progress starts on the
        // next update and takes another half second.
        if (_alpha < 1.0f) {
            _alpha += 2.0f * seconds;
            if (_alpha >= 1.0f) {
                _alpha = 1.0f;
                PlayWidgetSample("DynamicPanelOpen");
            }
            break;
        }
        _progress = std::min(1.0f, _progress + 2.0f * seconds);
        OpeningCurve(kPi);
        if (_progress >= 1.0f)
            _state = kOpen;
        break;
    case kFastOpening:
    case kOnlyOpening:
        _progress += 2.0f * seconds;
        OpeningCurve(kRoughPi);
        if (_progress > 1.0f) {
            _state = _state == kFastOpening ? kOpen : kIdle;
            if (_state == kIdle)
                g_MessageQueue.Post(Message("PopLayer"));
        }
        break;
    case kAppearing:
        _alpha += 2.0f * seconds;
        if (_alpha >= 1.0f) {
            _alpha = 1.0f;
            _state = kIdle;
            g_MessageQueue.Post(Message("PopLayer"));
        }
        break;
    case kClosing:
        Fall(seconds);
        if (_bounces < 0) {
            // After landing, the panel fades out in a quarter second.
            _alpha -= 4.0f * seconds;
            if (_alpha <= 0.0f) {
                _alpha = 0.0f;
                _state = kIdle;
                g_MessageQueue.Post(Message("PopLayer"));
            }
        }
        break;
    case kFastClosing:
    case kOnlyClosing:
        // The frame after the message the panel vanishes.
        if (_bounces < 0) {
            _state = kIdle;
            _alpha = 0.0f;
            break;
        }
        Fall(seconds);
        break;
    default:
        // An unknown state (none is set from outside) settles as idle.
        _state = kIdle;
        break;
    }
    // Arriving at rest stops the sand and re-enables the panel and its button; only reaching open
    // posts "Opened".
    if (_state != before && (_state == kOpen || _state == kIdle)) {
        StopSand(false);
        SetActivated(true);
        if (_state == kOpen)
            g_MessageQueue.Post(Message("Opened"));
    }
}

void DynamicPanel::DrawStrip(RectangleTexture* texture, int x, int y, int extent) const
{
    // Draws the slice around the texture's middle row, up to extent rows each way, with that row
    // at y. With h 100 and extent 30, rows 20 to 80 are drawn over 60 units; extent 80 draws the
    // whole texture; h 101 gives 51 rows on the e side.
    if (!texture || extent <= 0)
        return;
    const int h = texture->GetHeight();
    const int e = std::min(extent, h - h / 2);
    const int m = std::min(h / 2, extent);
    // This also keeps the divisions by h from dividing by zero.
    if (h <= 0 || e + m <= 0)
        return;
    texture->Bind();
    Render::g_RenderDevice.DrawTexture(x, y - m, texture->GetWidth(), m + e, 0.0f, 1.0f, float(h / 2 - m) / float(h),
                                       float(h / 2 + e) / float(h));
}

void DynamicPanel::PlaceAndDrawButton(float frameX, float frameY, const GamePoint& corner, std::uint8_t alpha)
{
    if (!_button)
        return;
    const IntRect& r = _button->GetRect();
    // Placed on each frame from the piece's frame point, the piece's corner and the offset read
    // from XML.
    _button->SetRect(int(frameX) + corner.x + _buttonPos.x, int(frameY) + corner.y + _buttonPos.y, r.w, r.h);
    Color color = _color;
    color.a = alpha;
    _button->setColor(color);
    _button->Draw();
    // Restores the panel's own colour for the pieces drawn after the button.
    SetDrawColor(Color(255, 255, 255, AlphaByte(_alpha)));
}

void DynamicPanel::Draw()
{
    if (!_visible)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The backdrop dims the whole virtual screen, up to alpha 128 at full fade.
    if (!_noFade)
        DrawPlainRect(0.0f, 0.0f, float(kVirtualScreenWidth), float(kVirtualScreenHeight),
                      Color(0, 0, 0, static_cast<std::uint8_t>(RoundToInt(_alpha * 128.0f))));
    const std::uint8_t alpha = AlphaByte(_alpha);
    const std::uint8_t buttonAlpha = static_cast<std::uint8_t>(std::clamp(RoundToInt(_color.a * _alpha), 0, 255));
    SetDrawColor(Color(255, 255, 255, alpha));

    const int x = _panelRect.x, w = _panelRect.w, h = _panelRect.h;
    const int cy = _panelRect.y + h / 2;
    device.PushMatrix();
    // Fading in grows the panel from half size (alpha 0) to about full size (sin 1.57 ≈ 1) around
    // a point 40 units past its centre in y.
    const float scale = std::sin(_alpha * 1.57f) * 0.5f + 0.5f;
    const float pivotX = float(x + w / 2), pivotY = float(_panelRect.y + h / 2 + 40);
    GUI::TranslateBy(pivotX, pivotY);
    device.ScaleUniform(scale);
    GUI::TranslateBy(-pivotX, -pivotY);

    const float upX = float(x) + float(w) / 2.0f;
    // At lift 0 the pieces meet at cy ± squeeze/2; at lift 1 each has moved h/2 away.
    const float upY = float(cy) + float(_squeeze / 2) + float(h) / 2.0f * _lift;
    const int upWidth = _texUp ? _texUp->GetWidth() : 0;
    // Ears are drawn first and only as a pair, offset by _earOffset and placed outside the up
    // piece's half-width on each side.
    if (_texLeftEar && _texRightEar) {
        device.PushMatrix();
        GUI::TranslateBy(upX, upY + _earOffset);
        _texRightEar->Bind();
        _texRightEar->DrawAt(GamePoint{_rightEarPos.x + upWidth / 2, _rightEarPos.y});
        _texLeftEar->Bind();
        _texLeftEar->DrawAt(GamePoint{_leftEarPos.x - upWidth / 2 - _texLeftEar->GetWidth(), _leftEarPos.y});
        device.PopMatrix();
    }

    // At full lift, the back strip reaches 4 rows further than half its height.
    if (_texBack)
        DrawStrip(_texBack, x, cy, int((_texBack->GetHeight() / 2 + 4) * _lift));
    if (_texLeft)
        DrawStrip(_texLeft, x + _leftPos.x, cy + _leftPos.y, int(_texLeft->GetHeight() / 2 * _lift));
    if (_texRight)
        DrawStrip(_texRight, x + w + _rightPos.x, cy + _rightPos.y, int(_texRight->GetHeight() / 2 * _lift));

    const GamePoint upCorner{_upPos.x - upWidth / 2, _upPos.y};
    device.PushMatrix();
    GUI::TranslateBy(upX, upY);
    if (_texUp) {
        _texUp->Bind();
        _texUp->DrawAt(upCorner);
    }
    if (_texEyeLight) {
        // The eye light takes its alpha from _eyeGlow; the fade alpha is restored afterwards.
        SetDrawColor(Color(255, 255, 255, AlphaByte(_eyeGlow)));
        _texEyeLight->Bind();
        _texEyeLight->DrawAt(_leftEyePos);
        _texEyeLight->DrawAt(_rightEyePos);
        SetDrawColor(Color(255, 255, 255, alpha));
    }
    device.PopMatrix();
    // The button rides on the up piece when bound to top, and on the down piece otherwise.
    if (_buttonOnTop)
        PlaceAndDrawButton(upX, upY, upCorner, buttonAlpha);

    const float downX = upX;
    const float downY = float(cy) - float(_squeeze / 2) - float(h) / 2.0f * _lift;
    const GamePoint downCorner{_downPos.x - (_texDown ? _texDown->GetWidth() / 2 : 0),
                               _downPos.y - (_texDown ? _texDown->GetHeight() : 0)};
    device.PushMatrix();
    GUI::TranslateBy(downX, downY);
    if (_texDown) {
        _texDown->Bind();
        _texDown->DrawAt(downCorner);
    }
    device.PopMatrix();
    if (!_buttonOnTop)
        PlaceAndDrawButton(downX, downY, downCorner, buttonAlpha);

    device.PopMatrix();
    ResetDrawColor();
}

} // namespace GUI
