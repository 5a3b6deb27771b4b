/*
 * Main-menu scene pieces, each read item by item from the scene's item list, then stepped each
 * frame and drawn when the menu calls them. Each Load call takes one item, so a piece is built
 * over several calls, either by the item's "part" or by simple appending. Branches and torches
 * move only by their own accumulated time. Spears react to the shared MouseMotion record, and the
 * tower places its embrasure between two particle lists that are filled once at load. Each draw
 * here that translates, tints or changes the blend mode sets it back afterwards.
 */
#include "menu/SceneSprites.h"

#include "foundation/MathConstants.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "menu/MouseMotion.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <cmath>

using Render::g_RenderDevice;

namespace MainMenu {

namespace {

// Angles in radians: the first scales the spears' kick, the second is the swing beyond which they
// are damped harder.
constexpr float kTwoDegrees = 0.034906585f;
constexpr float kFiveDegrees = 0.087266462f;
const float kZAxis[3] = {0.0f, 0.0f, 1.0f};

// Draws the texture at its own size with full texture coordinates, starting at (x, y). The push
// and pop keep the translation from reaching later draws.
void DrawWhole(RectangleTexture& texture, float x, float y)
{
    const float at[3] = {x, y, 0.0f};
    g_RenderDevice.PushMatrix();
    g_RenderDevice.Translate(at);
    texture.Bind();
    g_RenderDevice.DrawTexture(0, 0, texture.GetWidth(), texture.GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
    g_RenderDevice.PopMatrix();
}

} // namespace

// Each item adds one branch in file order. That order decides parity, so the even/odd sway follows
// the item list, and items whose texture failed to load still count.
void MenuBranches::Load(const TiXmlElement& item)
{
    Branch branch;
    branch.texture = ItemTexture(item);
    ItemPointF(item, "pos", branch.x, branch.y);
    _branches.push_back(branch);
}

void MenuBranches::Update(float dt)
{
    // dx and dy are recomputed from total time rather than accumulated, so they stay bounded. Even
    // branches stay within ±5. Odd ones stay within 6 - 7·cos(t), which lies in [-1, 13], and ±6.
    // At t = 0 an even branch is at rest and an odd one is offset by (-1, +6).
    _time += dt;
    const float t = _time;
    for (size_t i = 0; i < _branches.size(); ++i) {
        Branch& branch = _branches[i];
        if (i % 2 == 0) {
            branch.dx = 5.0f * std::sin(1.5f * t);
            branch.dy = 5.0f * std::sin(t / 3.0f);
        } else {
            branch.dx = 6.0f - 7.0f * std::cos(t);
            branch.dy = 6.0f * std::cos(t / 5.0f);
        }
    }
}

void MenuBranches::Draw() const
{
    // A branch with no texture is skipped but keeps its slot.
    for (const Branch& branch : _branches) {
        if (branch.texture)
            DrawWhole(*branch.texture, branch.x + branch.dx, branch.y + branch.dy);
    }
}

// Each item appends one spear. Its "pos" is the point its right end hangs from, which Draw keeps
// fixed.
void MenuSpears::Load(const TiXmlElement& item)
{
    Spear spear;
    spear.texture = ItemTexture(item);
    ItemPoint(item, "pos", spear.x, spear.y);
    _spears.push_back(spear);
}

void MenuSpears::Update(float dt)
{
    const MouseMotion& mouse = MouseMotion::Instance();
    // The hit box is the texture's size, set back from the pivot along the current angle, tested
    // against the mouse with bounds included.
    for (Spear& spear : _spears) {
        const int w = spear.texture ? spear.texture->GetWidth() : 0;
        const int h = spear.texture ? spear.texture->GetHeight() : 0;
        const int left = static_cast<int>(spear.x - w * std::cos(spear.angle));
        const int bottom = static_cast<int>(spear.y - h * std::sin(spear.angle));
        const bool inside = mouse._currentX >= left && mouse._currentX <= left + w && mouse._currentY >= bottom &&
                            mouse._currentY <= bottom + h;
        // A sweep counts only at a MouseMotion speed of 200 or more. Speed 400 gives s = 0.4 and a
        // kick of 0.4·0.125·0.0349 ≈ 0.0017, reversed when the motion's angle has a positive sine.
        const float s = mouse._speed / 1000.0f;
        if (inside && s >= 0.2f) {
            spear.velocity = s * 0.125f * kTwoDegrees;
            if (std::sin(mouse._angle) > 0.0f)
                spear.velocity = -spear.velocity;
            spear.previousVelocity = spear.velocity;
        }
        // Integration, then damping. Velocities beyond ±0.1 are pulled toward zero by dt. The
        // -dt·angle term springs the spear back toward level. The 0.99 factors bleed energy when
        // the velocity changes sign or is small, and again while the swing passes five degrees.
        spear.angle += dt * spear.velocity * 20.0f;
        if (spear.velocity <= -0.1f)
            spear.velocity += dt;
        if (spear.velocity >= 0.1f)
            spear.velocity -= dt;
        spear.velocity -= dt * spear.angle;
        if (spear.velocity * spear.previousVelocity < 0.001f)
            spear.velocity *= 0.99f;
        if (spear.angle < -kFiveDegrees || spear.angle > kFiveDegrees)
            spear.velocity *= 0.99f;
        // Stored after damping, so the next frame's sign test compares against this frame's final
        // velocity.
        spear.previousVelocity = spear.velocity;
    }
}

void MenuSpears::Draw() const
{
    for (const Spear& spear : _spears) {
        if (!spear.texture)
            continue;
        const int w = spear.texture->GetWidth();
        // Starting w back along the angle and rotating about that start puts the texture's far end
        // exactly at (x, y) for any angle, so the spear pivots on its right end.
        const float at[3] = {spear.x - w * std::cos(spear.angle), spear.y - w * std::sin(spear.angle), 0.0f};
        g_RenderDevice.PushMatrix();
        g_RenderDevice.Translate(at);
        // The device rotates in degrees; the spear's angle is kept in radians.
        g_RenderDevice.Rotate(kZAxis, spear.angle * 180.0f / kPi);
        spear.texture->Bind();
        g_RenderDevice.DrawTexture(0, 0, w, spear.texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
        g_RenderDevice.PopMatrix();
    }
}

void MenuTorches::Load(const TiXmlElement& item)
{
    // "light1" to "light4" fill slots 0 to 3 by the digit at index 5, so "light3" goes to slot 2.
    // Any part other than these and "shadow" is ignored.
    const std::string part = ItemPart(item);
    if (part == "light1" || part == "light2" || part == "light3" || part == "light4") {
        _lights[part[5] - '1'].Load(item);
    } else if (part == "shadow") {
        _shadow = ItemTexture(item);
        // Each of the four values falls back to 0 with an error line when "rect" or that attribute
        // is missing.
        _shadowX = ItemChildInt(item, "rect", "x");
        _shadowY = ItemChildInt(item, "rect", "y");
        _shadowW = ItemChildInt(item, "rect", "w");
        _shadowH = ItemChildInt(item, "rect", "h");
    }
}

void MenuTorches::Update(float dt)
{
    _time += dt;
    const float t = _time;
    // Shared by lights 0 and 2, so those two flicker partly together. Each intensity is 1.2 minus
    // half a sum of sines, divided by 2.4. At t = 0, p ≈ 1.197 and intensity 0 ≈ (1.2 - 0.599) /
    // 2.4 ≈ 0.25.
    const float p = 1.2f * std::sin(t + 1.5f) * std::cos(1.5f * t);
    _intensity[0] = (1.2f - 0.5f * (0.6f * std::cos(8 * t) * std::sin(t) + 1.6f * std::sin(t) + p)) / 2.4f;
    _intensity[1] = (1.2f - 0.5f * (1.2f * std::sin(t + 1.5f) * std::sin(1.5f * t) + 1.6f * std::sin(0.43f * t) +
                                    0.6f * std::cos(6 * t) * std::cos(2 * t))) /
                    2.4f;
    _intensity[2] = (1.2f - 0.5f * (0.6f * std::cos(8 * t + 3) * std::cos(t) + 1.6f * std::cos(2 * t) + p)) / 2.4f;
    _intensity[3] = (1.2f - 0.5f * (1.2f * std::cos(t + 1.5f) * std::cos(t) + 0.6f * std::cos(0.4f * t) * std::sin(t) +
                                    1.6f * std::sin(t))) /
                    2.4f;
}

int MenuTorches::ShadowAlpha() const
{
    // Follows light 0: an intensity of 0.25 gives alpha 20.
    return static_cast<int>(_intensity[0] * 80.0f);
}

int MenuTorches::LightAlpha(int index) const
{
    // 30 plus 60 per unit of intensity: 0.25 gives 45.
    return static_cast<int>(_intensity[index] * 60.0f + 30.0f);
}

void MenuTorches::DrawShadow() const
{
    if (!_shadow)
        return;
    GUI::SetDrawColor(Color(255, 255, 255, static_cast<std::uint8_t>(ShadowAlpha())));
    _shadow->Bind();
    // Drawn into the rect read at load, not at the texture's own size.
    g_RenderDevice.DrawTexture(_shadowX, _shadowY, _shadowW, _shadowH, 0.0f, 1.0f, 0.0f, 1.0f);
    // Clears the tint so later draws are not faded by the shadow's alpha.
    GUI::ResetDrawColor();
}

void MenuTorches::DrawLights() const
{
    for (int i = 0; i < 4; ++i) {
        if (!_lights[i].texture)
            continue;
        // Mode 2 is set, and mode 0 set back, around each light, so the draws after the lights
        // start from mode 0.
        g_RenderDevice.SetBlendMode(2);
        GUI::SetDrawColor(Color(255, 255, 255, static_cast<std::uint8_t>(LightAlpha(i))));
        _lights[i].Draw();
        GUI::ResetDrawColor();
        g_RenderDevice.SetBlendMode(0);
    }
}

// Both lists exist before Load runs, because Load starts the embrasure's effects straight into
// them.
MenuTower::MenuTower() : _above(EffectList::Create()), _under(EffectList::Create()) {}

void MenuTower::Load(const TiXmlElement& item)
{
    const std::string part = ItemPart(item);
    if (part == "main") {
        _main.Load(item);
    } else if (part == "embrasure_sec") {
        _embrasureSecond.Load(item);
    } else if (part == "embrasure") {
        _embrasure.Load(item);
        // Only the "embrasure" item carries effects. Each "effect" child is started once here, at
        // its effx/effy, in the list its "type" names. Any other type is dropped.
        for (const TiXmlElement* effect = item.FirstChildElement("effect"); effect;
             effect = effect->NextSiblingElement("effect")) {
            std::string name, type;
            std::int32_t x = 0, y = 0;
            ReadXmlString(effect, "effname", &name);
            ReadXmlString(effect, "type", &type);
            ReadXmlInt(effect, "effx", &x);
            ReadXmlInt(effect, "effy", &y);
            if (type == "above")
                StartEffect(*_above, name, float(x), float(y));
            else if (type == "under")
                StartEffect(*_under, name, float(x), float(y));
        }
    }
}

void MenuTower::Draw() const
{
    // Back to front: tower, effects behind the embrasure, embrasure, effects in front, then the
    // second embrasure over all. Without an embrasure texture neither effect list is drawn.
    _main.Draw();
    if (_embrasure.texture) {
        _under->DrawAll();
        _embrasure.Draw();
        _above->DrawAll();
    }
    _embrasureSecond.Draw();
}

} // namespace MainMenu
