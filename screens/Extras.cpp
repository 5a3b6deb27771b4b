/*
 * Builds the extras screen from XML and draws it in layers: background, button faces, a centred
 * title, screen effects, a swaying shadow, button glows and finally the border pieces on top. Each
 * ExtrasButton swaps its lower texture with its hover or pressed state, fades a glow in or out and
 * opens its link on release. The glow is an XtrBtnGrid whose node alphas follow a few randomly
 * wandering light spots, re-planned every two units of its own clock. Extras only forwards mouse
 * events and time to the buttons and returns false from MouseDown, so it never claims a click.
 */
#include "screens/Extras.h"

#include "foundation/OpenWithShell.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace {

// GameRand's value divided by 32767.
float R()
{
    return float(GameRand()) / 32767.0f;
}

int SegmentCount()
{
    // For R between 0 and 1 the factor 1.999 keeps the result to 1 or 2 segments, even when R is
    // exactly 1.
    return 1 + int(R() * 1.999f);
}

// An attribute the element must have: a missing one reads as 0 or empty, with an error line.
int NeedInt(const std::string& widget, const TiXmlElement* element, const char* key)
{
    int value = 0;
    if (!element || !ReadXmlInt(element, key, &value))
        LogError("Extras \"" + widget + "\": no number \"" + key + "\" in <" + (element ? element->Value() : "?") + ">");
    return value;
}

float NeedFloat(const std::string& widget, const TiXmlElement* element, const char* key)
{
    float value = 0.0f;
    if (!element || !ReadAttributeFloat(element, key, &value))
        LogError("Extras \"" + widget + "\": no number \"" + key + "\" in <" + (element ? element->Value() : "?") + ">");
    return value;
}

std::string NeedString(const std::string& widget, const TiXmlElement* element, const char* key)
{
    const char* value = element ? element->Attribute(key) : nullptr;
    if (!value)
        LogError("Extras \"" + widget + "\": no \"" + key + "\" in <" + (element ? element->Value() : "?") + ">");
    return value ? value : "";
}

RectangleTexture* NeedTexture(const std::string& widget, const TiXmlElement* element, const char* key)
{
    const std::string id = NeedString(widget, element, key);
    // An empty id, from a missing attribute, yields null without a lookup, so every caller must
    // allow a null texture.
    return id.empty() ? nullptr : GUI::GetSharedWidgetTexture(widget, id);
}

void DrawWhole(RectangleTexture* texture, int x, int y)
{
    texture->Bind();
    g_RenderDevice.DrawTexture(x, y, texture->GetWidth(), texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
}

} // namespace

XtrBtnGrid::XtrBtnGrid()
{
    MakeSpots();
}

XtrBtnGrid::XtrBtnGrid(RectangleTexture* texture, unsigned cols, unsigned rows) : GGrid(texture, cols, rows)
{
    MakeSpots();
}

// Each spot gets three tracks (x, y, radius) with keys at 0, 1/n, ..., 1; positions span almost
// the whole 0 to 1 grid, radii stay under 0.0015.
void XtrBtnGrid::MakeSpots()
{
    _spots.resize(kSpotCount);
    for (LightSpot& spot : _spots)
        for (KeyTrack* track : {&spot.x, &spot.y, &spot.radius}) {
            const float range = track == &spot.radius ? 0.0015f : 0.999f;
            const int n = SegmentCount();
            for (int i = 0; i <= n; ++i)
                track->AddKey(float(i) / float(n), R() * range);
        }
}

void XtrBtnGrid::Regenerate()
{
    for (LightSpot& spot : _spots)
        for (KeyTrack* track : {&spot.x, &spot.y, &spot.radius}) {
            const bool radius = track == &spot.radius;
            KeyTrack fresh;
            // The new track starts at the old track's end value, so a spot continues from where it
            // was instead of jumping.
            fresh.AddKey(0.0f, track->GetValue(1.0f));
            const int n = SegmentCount();
            for (int j = 1; j <= n; ++j)
                fresh.AddKey(float(j) / float(n), radius ? R() * 0.0015f : 0.25f + R() * 0.499f);
            *track = fresh;
        }
}

void XtrBtnGrid::Update(float dt)
{
    // The tracks are sampled at time * 0.5, so one 0 to 2 span of time covers a whole track; at
    // 1.5 per second a new plan starts about every 1.33 s.
    if (time > 2.0f) {
        time -= 2.0f;
        Regenerate();
    }
    // Alpha is rebuilt from zero every update, not faded from the previous frame.
    for (auto& column : nodes)
        for (GridNode& node : column)
            node.colour.a = 0;
    for (const LightSpot& spot : _spots) {
        const float cx = spot.x.GetValue(time * 0.5f);
        const float cy = spot.y.GetValue(time * 0.5f);
        const float radius = spot.radius.GetValue(time * 0.5f);
        for (auto& column : nodes)
            for (GridNode& node : column) {
                const float d = std::sqrt((node.u - cx) * (node.u - cx) + (node.v - cy) * (node.v - cy));
                // Brightness falls to zero at a distance of 400 times the radius: with radius
                // 0.001 and d 0.2, b = 1 - 0.5 = 0.5.
                const float b = radius > 0.0f ? std::clamp(1.0f - 0.0025f * d / radius, 0.0f, 1.0f) : 0.0f;
                float a = std::clamp(float(node.colour.a) / 255.0f + b, 0.0f, 1.0f);
                // Each spot's pass scales the running sum by 0.85, so earlier spots are damped
                // more; one spot alone at full brightness gives 255 * 0.85, stored as 216.
                a = std::clamp(0.85f * a, 0.0f, 1.0f);
                node.colour.a = std::uint8_t(int(255.0f * a));
            }
    }
    time += 1.5f * dt;
}

ExtrasButton::ExtrasButton(const std::string& widget, const TiXmlElement& element)
{
    name = element.Attribute("name") ? element.Attribute("name") : "";
    const TiXmlElement* textures = element.FirstChildElement("textures");
    lowerNormal = NeedTexture(widget, textures, "lowerNormal");
    lowerOver = NeedTexture(widget, textures, "lowerOver");
    lowerPressed = NeedTexture(widget, textures, "lowerPressed");
    upperNormal = NeedTexture(widget, textures, "upperNormal");
    upperOver = NeedTexture(widget, textures, "upperOver");
    upperPressed = NeedTexture(widget, textures, "upperPressed");
    lower = lowerNormal;
    const TiXmlElement* pos = element.FirstChildElement("pos");
    x = NeedInt(widget, pos, "x");
    y = NeedInt(widget, pos, "y");
    link = NeedString(widget, element.FirstChildElement("link"), "url");
    // The idle glow uses the hover texture because the Normal state fades out the hover glow
    // rather than switching it off.
    glowGrid.Init(upperOver, 20, 20);
}

bool ExtrasButton::Contains(const GamePoint& point) const
{
    if (!lower)
        return false;
    return x <= point.x && point.x <= x + lower->GetWidth() && y <= point.y && point.y <= y + lower->GetHeight();
}

void ExtrasButton::Enter(State next)
{
    // Both tables are indexed by State, so Normal, Over and Pressed must stay 0, 1 and 2 in that
    // order.
    RectangleTexture* const lowers[] = {lowerNormal, lowerOver, lowerPressed};
    RectangleTexture* const glows[] = {upperOver, upperOver, upperPressed};
    state = next;
    lower = lowers[next];
    // Pressing always re-initialises the grid; hover and normal do so only when the texture
    // changes, so the fade-out keeps the current grid.
    if (next == Pressed || glowGrid.texture != glows[next])
        glowGrid.Init(glows[next], 20, 20);
}

void ExtrasButton::MouseMove(const GamePoint& point)
{
    // Leaving the button drops even a pressed button to Normal, so releasing outside later opens
    // nothing.
    if (!Contains(point)) {
        Enter(Normal);
        glowTarget = 0;
    } else if (state == Normal) {
        Enter(Over);
        glowTarget = 255;
    }
}

bool ExtrasButton::MouseDown(const GamePoint& point)
{
    if (Contains(point))
        Enter(Pressed);
    // Returns false whether or not the press hit.
    return false;
}

void ExtrasButton::MouseUp(const GamePoint& point)
{
    // The link opens only for a press that began on this button and is released on it without
    // leaving.
    if (state != Pressed || !Contains(point))
        return;
    OpenWithShell(link);
    Enter(Over);
}

void ExtrasButton::Update(float dt)
{
    elapsed += dt;
    glowGrid.Update(dt);
    if (glowAlpha != glowTarget) {
        // Single-precision dt and 0.3 worked out in double: dt 0.1 steps by 84, not 85.
        const int step = int(double(dt) * 255.0 / double(0.3f));
        glowAlpha += glowTarget > glowAlpha ? step : -step;
        // Targets are only 0 or 255, so the clamp stops an overshooting step exactly at the
        // target; a full fade takes about 0.3 s.
        glowAlpha = std::clamp(glowAlpha, 0, 255);
    }
}

void ExtrasButton::DrawLower()
{
    if (lower)
        DrawWhole(lower, x, y);
}

void ExtrasButton::DrawGlow()
{
    if (glowAlpha == 0 || !glowGrid.texture)
        return;
    // A pressed button gets a different third colour component, 0.8 instead of 1.0.
    glowGrid.SetColor(float(glowAlpha) / 255.0f, 0.6f, state == Pressed ? 0.8f : 1.0f, 1.0f);
    glowGrid.Draw(x, y);
    // The second pass, with additive blending, brightens what the first pass drew; blending is
    // switched back before the next button.
    GUI::SetAdditiveBlending(true);
    glowGrid.Draw(x, y);
    GUI::SetAdditiveBlending(false);
    GUI::ResetDrawColor();
}

Extras::Extras(const std::string& name, const TiXmlElement& element) : Widget(name), _screenEffects(EffectList::Create())
{
    // Items of an unknown type are skipped without an error.
    for (const TiXmlElement* item = element.FirstChildElement("item"); item; item = item->NextSiblingElement("item")) {
        const std::string type = item->Attribute("type") ? item->Attribute("type") : "";
        if (type == "background") {
            const TiXmlElement* tx = item->FirstChildElement("txElem");
            _background = NeedTexture(name, tx, "txID");
            _backgroundX = NeedInt(name, tx, "x");
            _backgroundY = NeedInt(name, tx, "y");
        } else if (type == "border") {
            for (const TiXmlElement* tx = item->FirstChildElement("txElem"); tx; tx = tx->NextSiblingElement("txElem"))
                _border.push_back(BorderPiece{NeedTexture(name, tx, "txID"), NeedInt(name, tx, "x"), NeedInt(name, tx, "y")});
        } else if (type == "shadowmask") {
            _shadow = NeedTexture(name, item->FirstChildElement("texture"), "txID");
        } else if (type == "effect") {
            const TiXmlElement* params = item->FirstChildElement("params");
            const std::string effect = NeedString(name, params, "name");
            const float x = NeedFloat(name, params, "x"), y = NeedFloat(name, params, "y");
            // An effect without a name is not added, though its missing name is still logged.
            if (!effect.empty())
                _screenEffects->AddEffect(effect)->SetPosition(x, y);
        } else if (type == "title") {
            const TiXmlElement* params = item->FirstChildElement("params");
            _title = NeedTexture(name, params, "txID");
            // cx and cy are the title's centre; Draw subtracts half its size.
            _titleX = NeedInt(name, params, "cx");
            _titleY = NeedInt(name, params, "cy");
        }
    }
    for (const TiXmlElement* button = element.FirstChildElement("ExtrasButton"); button;
         button = button->NextSiblingElement("ExtrasButton"))
        _buttons.emplace_back(name, *button);
}

bool Extras::MouseDown(const GamePoint& point)
{
    for (ExtrasButton& button : _buttons)
        button.MouseDown(point);
    return false;
}

void Extras::MouseUp(const GamePoint& point)
{
    for (ExtrasButton& button : _buttons)
        button.MouseUp(point);
}

void Extras::MouseMove(const GamePoint& point)
{
    for (ExtrasButton& button : _buttons)
        button.MouseMove(point);
}

void Extras::Update(float dt)
{
    _time += dt;
    for (ExtrasButton& button : _buttons)
        button.Update(dt);
}

int Extras::ShadowSize(float t)
{
    // The sines sum to 1 plus or minus at most 0.2, so the size stays roughly between 819 and
    // 1228; at t = 0 it is exactly 1024.
    const float s = 0.05f * std::sin(3.0f * t) + 0.1f * std::sin(t) + 1.0f + 0.03f * std::sin(7.0f * t) +
                    0.02f * std::sin(9.0f * t);
    return int(2.0f * s * 512.0f);
}

void Extras::DrawShadow()
{
    const int size = ShadowSize(_time);
    _shadow->Bind();
    g_RenderDevice._vertexColor = 0x5AFFFFFF;
    // The mask is a square of that size with its right edge at x = 800 and its top at 0.
    g_RenderDevice.DrawTexture(800 - size, 0, size, size, 0.0f, 1.0f, 0.0f, 1.0f);
    // Two plain rectangles with the same tint fill the strip left of the square and the strip from
    // y = size down to 600.
    GUI::DrawPlainRect(0.0f, 0.0f, float(800 - size), 600.0f, Color(0, 0, 0, 0x5A));
    GUI::DrawPlainRect(float(800 - size), float(size), float(size), float(600 - size), Color(0, 0, 0, 0x5A));
    GUI::ResetDrawColor();
}

void Extras::Draw()
{
    if (_background)
        DrawWhole(_background, _backgroundX, _backgroundY);
    for (ExtrasButton& button : _buttons)
        button.DrawLower();
    if (_title)
        DrawWhole(_title, _titleX - _title->GetWidth() / 2, _titleY - _title->GetHeight() / 2);
    // Effects are drawn above the title but below the shadow, so the shadow darkens them too.
    _screenEffects->DrawAll();
    if (_shadow)
        DrawShadow();
    // Glows come after the shadow, so they are not darkened by it.
    for (ExtrasButton& button : _buttons)
        button.DrawGlow();
    // Border pieces are drawn last and cover everything else; a piece without a texture is
    // skipped.
    for (const BorderPiece& piece : _border)
        if (piece.texture)
            DrawWhole(piece.texture, piece.x, piece.y);
}
