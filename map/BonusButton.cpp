/*
 * Drives the bonus-levels button and its padlock. The constructor reads part images from the
 * button's XML element and the unlock threshold from a settings file, and gives the lock-fall
 * animation its screen points. IsLocked, read afresh from the active player on each call, sends
 * input either to the base button or to the lock's shake. Update advances the fall, the tooltip
 * fade and the shake, which also bends the chain and cover grids. Draw shows the plain button with
 * the fall, or the layered padlock.
 */
#include "map/BonusButton.h"

#include "foundation/KeyTrack.h"
#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "profile/PlayerInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

// Keys 0 at both ends and offset at activePos, then sets each node's dy to the track's value at
// its column's u. Only columns with u from 0.2 to 0.8 move: with 15 columns, column 7 (u 0.467)
// sags and column 2 (u 0.133) stays put.
void ChainGrid::Update(float)
{
    KeyTrack track;
    track.AddKey(0.0f, 0.0f);
    track.AddKey(std::clamp(activePos, 0.0f, 1.0f), offset);
    track.AddKey(1.0f, 0.0f);
    track.Finish(false);
    // Node columns run from 0 to cols inclusive, one more than cells; with cols 0 every column
    // stays at rest.
    for (unsigned i = 0; i <= cols && i < nodes.size(); ++i) {
        const float u = cols ? float(i) / float(cols) : 0.0f;
        const float dy = u >= 0.2f && u <= 0.8f ? track.GetValue(u) : 0.0f;
        for (GridNode& node : nodes[i]) {
            node.dx = 0.0f;
            node.dy = dy;
        }
    }
}

namespace Map {

namespace {

constexpr float kPi = 3.14159265f;
constexpr unsigned kChainCells = 15;
// How finely the falling lock's two parts break; the lock-fall animation cuts them into this grid.
constexpr int kFallColumns = 4;
constexpr int kFallRows = 4;

GamePoint ScreenPoint(const Widget& button, int x, int y)
{
    return GamePoint{button.GetRect().x + x, button.GetRect().y + y};
}

} // namespace

BonusButton::BonusButton(const std::string& name, const TiXmlElement& element)
    : GUI::GameButton(name, element), _lockFall(kFallColumns, kFallRows)
{
    ReadPart(element, "chain1", _chain1);
    ReadPart(element, "chain2", _chain2);
    ReadPart(element, "cover1", _cover1);
    ReadPart(element, "cover2", _cover2);
    if (const TiXmlElement* clips = element.FirstChildElement("clips")) {
        _clips = ItemTexture(clips, "txID");
        _clipsX = ItemInt(clips, "x");
        _clipsY = ItemInt(clips, "y");
    } else {
        LogError("BonusButton \"" + name + "\": no element \"clips\"");
    }
    if (const TiXmlElement* lock = element.FirstChildElement("lock")) {
        _lock = ItemTexture(lock, "txID");
        _lockX = ItemInt(lock, "x");
        _lockY = ItemInt(lock, "y");
        _rotX = ItemFloat(lock, "rotX");
        _rotY = ItemFloat(lock, "rotY");
    } else {
        LogError("BonusButton \"" + name + "\": no element \"lock\"");
    }
    _tooltipText = FindTextResource("bonusLvlsTooltip");

    TiXmlDocument settings;
    if (LoadXmlWholeFile(settings, "challengeOpening_settings.xml") && settings.RootElement()) {
        const TiXmlElement* unlocking = settings.RootElement()->FirstChildElement("BonusLvlsUnlocking");
        ReadXmlInt(unlocking, "stage", &_unlockStage);
        ReadXmlInt(unlocking, "level", &_unlockLevel);
    }

    // These screen points are computed once, from the button's rectangle at construction.
    _lockFall.Set(_lock.get(), ScreenPoint(*this, _lockX, _lockY), _chain1.texture.get(), _cover1.texture.get(),
                  ScreenPoint(*this, _chain1.x, _chain1.y), _chain2.texture.get(), _cover2.texture.get(),
                  ScreenPoint(*this, _chain2.x, _chain2.y), _clips.get(), ScreenPoint(*this, _clipsX, _clipsY));
}

void BonusButton::ReadPart(const TiXmlElement& element, const char* child, Part& part)
{
    const TiXmlElement* node = element.FirstChildElement(child);
    if (!node) {
        LogError("BonusButton \"" + _name + "\": no element \"" + child + "\"");
        return;
    }
    part.texture = ItemTexture(node, "txID");
    part.x = ItemInt(node, "x");
    part.y = ItemInt(node, "y");
    part.grid.Init(part.texture.get(), kChainCells, kChainCells);
    part.grid.activePos = std::clamp(ItemFloat(node, "activePos", 0.5f), 0.0f, 1.0f);
}

bool BonusButton::IsLocked() const
{
    const PlayerInfo& player = ActivePlayer();
    // Locked only in play-through 1, up to and including the unlock level. With the defaults,
    // stage 3 level 1 is locked, while stage 3 level 2 and any stage 4 are not.
    return player.cycle == 1 &&
           (player.maxStage < _unlockStage || (player.maxStage == _unlockStage && player.maxLevel <= _unlockLevel));
}

bool BonusButton::MouseDown(const GamePoint& point)
{
    // A locked press never reaches the base button; the map is told instead.
    if (IsLocked()) {
        GUI::SendToWidget("Map", "Map", Message("ClosedBonusLvlsTooltip"));
        return false;
    }
    return GUI::GameButton::MouseDown(point);
}

void BonusButton::MouseUp(const GamePoint& point)
{
    if (!IsLocked()) {
        GUI::GameButton::MouseUp(point);
        return;
    }
    // A missing lock image leaves the rectangle zero-sized.
    if (!_lockRectKnown) {
        _lockRectKnown = true;
        _lockRect = IntRect{GetRect().x + _lockX, GetRect().y + _lockY, _lock ? _lock->GetWidth() : 0,
                            _lock ? _lock->GetHeight() : 0};
    }
    // Edges count as inside here, unlike Update's hover test. A release over the button or the
    // lock starts a shake; one during a shake neither restarts it nor replays the sound.
    const bool overLock = point.x >= _lockRect.x && point.x <= _lockRect.x + _lockRect.w && point.y >= _lockRect.y &&
                          point.y <= _lockRect.y + _lockRect.h;
    if (!HitTest(point) && !overLock)
        return;
    if (!_shaking) {
        PlayWidgetSample("lock");
        _shaking = true;
    }
}

void BonusButton::MouseMove(const GamePoint& point)
{
    GUI::GameButton::MouseMove(point);
}

void BonusButton::AcceptMessage(const Message& message)
{
    // Data "debug" passes the lock check and calls Start(false) on any message; on "lockAnim",
    // Start(true) follows and the profile records the removed lock.
    const bool debug = message.getData() == "debug";
    if (!debug && IsLocked())
        return;
    if (debug)
        _lockFall.Start(false);
    // The lock falls once: a later "lockAnim" (the scripts send it whenever the map opens) replays nothing
    // unless it is the developer's.
    if (message.is("lockAnim") && (debug || !ActivePlayer().isLockRemoved)) {
        _lockFall.Start(true);
        ActivePlayer().isLockRemoved = true;
    }
    GUI::GameButton::AcceptMessage(message);
}

void BonusButton::Update(float seconds)
{
    GUI::GameButton::Update(seconds);
    _lockFall.Update(seconds);

    const GamePoint mouse = Core::GetGuiHost().GetMousePoint();
    _mouseX = mouse.x;
    _mouseY = mouse.y;
    const IntRect& r = GetRect();
    const bool inside = mouse.x >= r.x && mouse.x < r.x + r.w && mouse.y >= r.y && mouse.y < r.y + r.h;
    // Outside, the hover timer resets and the tooltip fades out over 0.2 s; inside, it fades in at
    // that rate once the pointer has stayed 1.5 s or the lock shakes. At 60 updates a second each
    // step changes alpha by about 0.083.
    if (!inside) {
        _hoverTime = 0.0f;
        _tooltipAlpha = std::max(0.0f, _tooltipAlpha - seconds / 0.2f);
        _tooltipShown = false;
    } else {
        if (_hoverTime >= 1.5f || _shaking) {
            PlayerInfo& player = ActivePlayer();
            // The text is picked each frame, so it changes as soon as the lock is removed; only
            // the open tooltip records in the profile that it was shown.
            if (player.isLockRemoved) {
                _tooltipText = FindTextResource("bonusLvlsTooltip");
                player.isShownBonusLvlsTip = true;
            } else {
                _tooltipText = FindTextResource("ClosedBonusLvlsTooltip");
            }
            _tooltipShown = true;
            _tooltipAlpha = std::min(1.0f, _tooltipAlpha + seconds / 0.2f);
        }
        _hoverTime += seconds;
    }

    if (_shaking) {
        if (_shakeTime >= _shakeDuration) {
            _shaking = false;
            _shakeTime = 0.0f;
        } else {
            // cos(a/2) fades from 1 to 0 over the shake while sin(3a) swings one and a half times.
            // At 0.2 s of 0.8: a is pi/4, b 0.924, c 0.707, angle 0.1745 × 0.653 ≈ 0.114 and drop
            // 1.5 × 0.653 ≈ 0.98.
            const float a = kPi * _shakeTime / _shakeDuration;
            const float b = std::cos(a / 2.0f);
            const float c = std::sin(3.0f * a);
            _lockAngle = _shakeAngle * b * c;
            _lockDrop = _shakeDrop * b * c;
            for (Part* part : {&_chain1, &_chain2, &_cover1, &_cover2}) {
                part->grid.offset = -_lockDrop;
                part->grid.Update(seconds);
            }
            _shakeTime += seconds;
        }
    }
}

void BonusButton::Draw()
{
    if (ActivePlayer().isLockRemoved) {
        GUI::GameButton::Draw();
        _lockFall.Draw();
    } else {
        Render::RenderDevice& device = Render::g_RenderDevice;
        const IntRect& r = GetRect();
        DrawPicture(GetNormalTexture(), r.x, r.y);
        device.PushMatrix();
        Translate(float(r.x), float(r.y));
        auto drawGrid = [](Part& part) {
            if (part.texture)
                part.grid.Draw(part.x, part.y);
        };
        // The order sets the layers: chains behind the lock, covers and clips in front of it.
        drawGrid(_chain2);
        drawGrid(_chain1);
        device.PushMatrix();
        Translate(float(_lockX), float(_lockY) - _lockDrop);
        // The lock is raised by its drop, then shifted by an amount set by _rotX and _rotY that is
        // zero at angle 0 and grows with it; RotateZ takes degrees.
        Translate(_rotX * (1.0f - std::cos(_lockAngle)) + _rotY * std::sin(_lockAngle),
                  _rotX * std::sin(_lockAngle) - _rotY * (1.0f - std::cos(_lockAngle)));
        RotateZ(_lockAngle * 180.0f / kPi);
        DrawPicture(_lock.get(), 0, 0);
        device.PopMatrix();
        drawGrid(_cover2);
        drawGrid(_cover1);
        DrawPicture(_clips.get(), _clipsX, _clipsY);
        device.PopMatrix();
        ResetColor();
    }
    DrawTooltip();
}

void BonusButton::DrawTooltip()
{
    if (!_tooltipShown)
        return;
    const auto* text = dynamic_cast<const FormattedText*>(_tooltipText);
    const int w = text ? text->GetWidth() : 0;
    const int h = text ? text->GetHeight() : 0;
    int offsetX = 30, offsetY = -30;
    if (g_GameInfo.getCustomCursor()) {
        offsetX += _tipOffsetX;
        offsetY += _tipOffsetY;
    }
    // Keeps the box's right edge at x 770: mouse x 700 and width 100 give 836, so offsetX becomes
    // 770 - 106 - 700 = -36.
    if (_mouseX + offsetX + w + 6 > 770)
        offsetX = 770 - (w + 6) - _mouseX;
    // Near the top the tooltip flips below the pointer: mouse y 70, height 40 and offset -30 give
    // 0, which is under 60, so offsetY becomes 40 + 30 = 70.
    if (_mouseY + offsetY - h < 60)
        offsetY = h - offsetY;
    Render::RenderDevice& device = Render::g_RenderDevice;
    SetWhiteAlpha(int(255.0f * _tooltipAlpha));
    device.PushMatrix();
    Translate(float(_mouseX + offsetX), float(_mouseY + offsetY));
    DrawToolTipFrame(-3, 6 - h, w + 6, h);
    if (_tooltipText) {
        // n is at least 1, so the spacing h / n never divides by zero.
        const int n = std::max(_tooltipText->GetLineCount(), 1);
        device.SetFont("Europe11");
        SetWhiteAlpha(int(255.0f * _tooltipAlpha));
        for (int i = 0; i < _tooltipText->GetLineCount(); ++i)
            device.DrawText(w / 2, -(i + 1) * h / n, _tooltipText->GetLineText(i), 1.0f, 2, false);
    }
    device.PopMatrix();
    ResetColor();
}

} // namespace Map
