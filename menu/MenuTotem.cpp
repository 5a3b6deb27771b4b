/*
 * Animates and draws the menu totem from scene items. Load fills the pillar, eyes, eyelids and
 * foreground, one part per item, and only the pillar part marks the totem loaded; until then
 * Update and Draw do nothing. Each Update aims both eyes at the shared MouseMotion position, eases
 * them toward it, runs the blink timer and then the fall. Draw either turns the pillar about its
 * pivot while falling, or draws the pillar, the eyes and two strips per eyelid. The swing of the
 * fall lives in one namespace-level value shared by every totem.
 */
#include "menu/MenuTotem.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "menu/MouseMotion.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetSounds.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace MainMenu {

namespace {

// Cap in pixels on an eye's target offset. Draw divides by it, so an offset at the cap moves the
// pupil kPupilTravel pixels.
constexpr float kEyeRadius = 60.0f;
constexpr float kPupilTravel = 2.7f;
// Length of one blink: a lid's progress is its time over this, so 0.3 s gives 0.5.
constexpr float kBlinkSeconds = 0.6f;

// The fall's swing, shared by every totem; back to rest whenever no totem falls.
struct FallSwing {
    // Bounces so far. The first swing starts at phase pi/2, and three bounces end the fall.
    int hits = 0;
    float amplitude = 1.0f;
    float speed = 1.0f;
};
FallSwing g_Swing;

} // namespace

// Dispatches on the item's part and ignores unknown parts. Each branch sets only its own fields,
// so parts may come in any order, and a repeated part overwrites the earlier one.
void MenuTotem::Load(const TiXmlElement& item)
{
    const std::string part = ItemPart(item);
    if (part == "pillar") {
        _pillar = ItemTexture(item);
        ItemPoint(item, "pos", _pillarX, _pillarY);
        // cx is an absolute x, and the pivot is its distance from the pillar's x. For example, cx
        // 250 with pos x 200 gives 50.
        const int cx = std::atoi(ItemAttribute(item, "cx", "0").c_str());
        _pivot = float(cx - _pillarX);
        _loaded = true;
    } else if (part == "eyes") {
        RectangleTexture* texture = ItemTexture(item);
        _eyes[0].texture = _eyes[1].texture = texture;
        ItemPoint(item, "lpos", _eyes[0].x, _eyes[0].y);
        ItemPoint(item, "rpos", _eyes[1].x, _eyes[1].y);
    } else if (part == "eyelids") {
        // Any side other than "left", including none, fills the right lid.
        Eyelid& lid = _lids[ItemAttribute(item, "side") == "left" ? 0 : 1];
        lid.texture = ItemTexture(item);
        ItemPoint(item, "pos", lid.x, lid.y);
        lid.loaded = true;
    } else if (part == "foreground") {
        _foreground.Load(item);
    }
}

void MenuTotem::StartFall(int mode)
{
    // A running fall is not restarted. A mode of 1 or less sets state 0, which UpdateFall treats
    // as standing.
    if (_loaded && _fallState != 1)
        _fallState = mode > 1 ? 1 : 0;
}

void MenuTotem::Update(float dt)
{
    if (!_loaded)
        return;
    // The eyes follow whatever position the shared MouseMotion last recorded.
    const MouseMotion& mouse = MouseMotion::Instance();
    for (Eye& eye : _eyes) {
        float dx = float(mouse._currentX - eye.x);
        float dy = float(mouse._currentY - eye.y);
        // The mouse offset is clipped per axis to the point kEyeRadius away in the same direction.
        // A mouse 30 px to the right stays (30, 0); one 100 px to the right becomes (60, 0).
        eye.direction = std::atan2(dy, dx);
        const float cx = kEyeRadius * std::cos(eye.direction);
        const float cy = kEyeRadius * std::sin(eye.direction);
        if (std::fabs(cx) < std::fabs(dx))
            dx = cx;
        if (std::fabs(cy) < std::fabs(dy))
            dy = cy;
        eye.dx = dx;
        eye.dy = dy;
        // The smoothed offset closes a share 2*dt of the gap each update, for example 10% at dt
        // 0.05. Gaps under 0.01 are left alone.
        if (std::fabs(dx - eye.sx) > 0.01f)
            eye.sx += (dx - eye.sx) * 2.0f * dt;
        if (std::fabs(dy - eye.sy) > 0.01f)
            eye.sy += (dy - eye.sy) * 2.0f * dt;
    }
    if (_lids[0].loaded && _lids[1].loaded) {
        // When the timer runs out, both lids restart together and the next blink is set 10 to 25 s
        // ahead. A fresh totem's timer is 0, so it blinks on its first update.
        if (_blinkTimer > 0.0f) {
            _blinkTimer -= dt;
        } else {
            _lids[0].done = _lids[1].done = false;
            _blinkTimer = RandomFloat(10.0f, 25.0f);
        }
        for (Eyelid& lid : _lids) {
            if (!lid.done)
                lid.time += dt;
            lid.progress = std::clamp(lid.time / kBlinkSeconds, 0.0f, 1.0f);
            // A finished lid goes back to progress 0 and stays there, marked done, until the next
            // blink clears done.
            if (lid.progress >= 1.0f) {
                lid.done = true;
                lid.time = 0.0f;
                lid.progress = 0.0f;
            }
        }
    }
    UpdateFall(dt);
}

void MenuTotem::UpdateFall(float dt)
{
    // Any state other than 1 puts the shared swing back to rest and the totem upright.
    if (_fallState != 1) {
        g_Swing = FallSwing{};
        _fallTime = 0.0f;
        _fallAngle = 0.0f;
        return;
    }
    const float phase = g_Swing.hits == 0 ? kPi / 2.0f : 0.0f;
    _fallAngle = g_Swing.amplitude * 0.628319f * std::sin(_fallTime * g_Swing.speed * 2.5f + phase);
    // Reaching 0 or below counts a hit: the next swing is 0.3 as high and 1.5 times as fast. The
    // time restarts, so the swing rises again from 0 on the next update.
    if (_fallAngle <= 0.0f) {
        ++g_Swing.hits;
        g_Swing.amplitude *= 0.3f;
        g_Swing.speed *= 1.5f;
        _fallTime = 0.0f;
        PlayWidgetSample("totemHit");
    }
    _fallTime += 2.0f * dt;
    // After three hits (amplitudes 1, 0.3, 0.09), the fall ends and the eyes snap back to centre.
    if (g_Swing.hits >= 3) {
        _fallState = 0;
        for (Eye& eye : _eyes)
            eye.dx = eye.dy = eye.sx = eye.sy = 0.0f;
    }
}

// A top strip grows down from y and a bottom strip grows up to y + h, each showing the matching
// end of the texture. They grow until p is 0.5, then shrink. For h 40 at p 0.25: top (y, 10, rows
// 0 to 0.25), bottom (y + 30, 10, rows 0.75 to 1).
void MenuTotem::LidStrips(int y, int h, float p, Strip& first, Strip& second)
{
    if (p < 0.5f) {
        first = Strip{y, static_cast<int>(h * p), 0.0f, p};
        second = Strip{y + static_cast<int>(h * (1.0f - p)), static_cast<int>(h * p), 1.0f - p, 1.0f};
    } else {
        first = Strip{y, static_cast<int>(h * (1.0f - p)), 0.0f, 1.0f - p};
        second = Strip{y + static_cast<int>(h * p), static_cast<int>(h * (1.0f - p)), p, 1.0f};
    }
}

void MenuTotem::Draw() const
{
    if (!_loaded)
        return;
    if (_fallState == 1) {
        // The pillar turns about a point _pivot to the right of its origin. For a rotation taking
        // +x toward +y, shifting by (1 - cos a)*pivot and -sin a*pivot keeps that point in place.
        const float at[3] = {_pillarX + (1.0f - std::cos(_fallAngle)) * _pivot,
                             _pillarY - _pivot * std::sin(_fallAngle), 0.0f};
        const float axis[3] = {0.0f, 0.0f, 1.0f};
        g_RenderDevice.PushMatrix();
        g_RenderDevice.Translate(at);
        g_RenderDevice.Rotate(axis, _fallAngle * 180.0f / kPi);
        if (_pillar) {
            _pillar->Bind();
            _pillar->DrawAt(GamePoint{0, 0});
        }
        // While falling, a shared eyes picture is drawn with the pillar in place of the tracking
        // eyes and lids.
        if (RectangleTexture* eyes = GUI::GetSharedWidgetTexture("MainMenu", "#menu_totem_appeareyes")) {
            eyes->Bind();
            eyes->DrawAt(GamePoint{0, 0});
        }
        g_RenderDevice.PopMatrix();
    } else {
        if (_pillar) {
            _pillar->Bind();
            _pillar->DrawAt(GamePoint{_pillarX, _pillarY});
        }
        for (const Eye& eye : _eyes) {
            if (!eye.texture)
                continue;
            // Each eye is centred on its point, then shifted by the smoothed offset scaled from
            // kEyeRadius to kPupilTravel: sx 30 moves it 1.35 px.
            const float rest[3] = {eye.x - eye.texture->GetWidth() / 2.0f, eye.y - eye.texture->GetHeight() / 2.0f,
                                   0.0f};
            const float look[3] = {eye.sx / kEyeRadius * kPupilTravel, eye.sy / kEyeRadius * kPupilTravel, 0.0f};
            g_RenderDevice.PushMatrix();
            g_RenderDevice.Translate(rest);
            g_RenderDevice.Translate(look);
            eye.texture->Bind();
            eye.texture->DrawAt(GamePoint{0, 0});
            g_RenderDevice.PopMatrix();
        }
        if (_lids[0].loaded && _lids[1].loaded) {
            for (const Eyelid& lid : _lids) {
                if (!lid.texture)
                    continue;
                Strip first{}, second{};
                LidStrips(lid.y, lid.texture->GetHeight(), lid.progress, first, second);
                const int w = lid.texture->GetWidth();
                lid.texture->Bind();
                for (const Strip& strip : {first, second}) {
                    // At progress 0 both strips have height 0, so an open lid draws nothing.
                    if (strip.height > 0)
                        g_RenderDevice.DrawTexture(lid.x, strip.y, w, strip.height, 0.0f, 1.0f, strip.v0, strip.v1);
                }
            }
        }
    }
    // The foreground is drawn last, over the totem whether it is falling or standing.
    _foreground.Draw();
}

} // namespace MainMenu
