/*
 * Button pictures get a light sweep. BlinkGrid waits a random time, then runs _sweep from 0 to
 * just past 1 in real seconds; four key tracks give the spot's place, radius and strength, which
 * it writes into every grid node's alpha. BlinkButton forwards input, drawing and updates only
 * while active. MenuBraxButton records the last one built in a file-level pointer.
 */
#include "widgets/BlinkButton.h"

#include "foundation/Random.h"
#include "gui/EffectList.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kGridCells = 20;

MenuBraxButton* g_MenuBraxButton = nullptr;

float RandomUnit()
{
    // Divides by 32767, so a GameRand result of 32767 maps to 1.0.
    return float(GameRand()) / 32767.0f;
}

} // namespace

BlinkGrid::BlinkGrid() : _sparks(EffectList::Create())
{
    SetUpTracks();
}

// The first wait spans a wider, earlier range than the waits Update sets later.
BlinkGrid::BlinkGrid(RectangleTexture* texture, unsigned cols, unsigned rows)
    : GGrid(texture, cols, rows), _wait(5.0f + RandomUnit() * 19.999f), _sparks(EffectList::Create())
{
    SetUpTracks();
    // Radius track values are fractions of this diagonal: a 320x240 picture gives 400, so a key of
    // 0.1 means 40 pixels.
    _diagonal = std::sqrt(float(width) * float(width) + float(height) * float(height));
    _sparkOffset = GamePoint{width - 3, int(std::trunc(0.7f * float(height)))};
}

void BlinkGrid::SetUpTracks()
{
    // Keys without tangents: every segment eases in and out.
    for (const auto& [t, v] : {std::pair{0.0f, 0.0f}, {0.2f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}})
        _alphaTrack.AddKey(t, v);
    for (const auto& [t, v] : {std::pair{0.0f, 0.1f}, {0.7f, 0.3f}, {1.0f, 0.2f}})
        _radiusTrack.AddKey(t, v);
    for (const auto& [t, v] : {std::pair{0.0f, 0.0f}, {1.0f, 1.0f}})
        _spotX.AddKey(t, v);
    for (const auto& [t, v] : {std::pair{0.0f, 0.5f}, {0.3f, 0.2f}, {0.7f, 0.2f}, {1.0f, 1.0f}})
        _spotY.AddKey(t, v);
}

void BlinkGrid::Update(float seconds)
{
    if (_wait >= 0.0f) {
        SetColor(0.0f, 1.0f, 1.0f, 1.0f);
        _wait -= seconds;
        return;
    }
    const float h = std::clamp(_sweep, 0.0f, 1.0f);
    const float radius = _radiusTrack.GetValue(h) * _diagonal;
    SetColor(0.5f * _alphaTrack.GetValue(h), 1.0f, 1.0f, 1.0f);
    const float spotX = _spotX.GetValue(h), spotY = _spotY.GetValue(h);
    for (auto& column : nodes)
        for (GridNode& node : column) {
            const float dx = (spotX - node.u) * float(width);
            const float dy = (spotY - node.v) * float(height);
            // Light falls linearly from 1 at the spot to 0 at the radius: radius 40 and distance
            // 10 give 0.75, which is alpha 191. A zero radius, as from the default constructor's
            // zero diagonal, leaves every node dark.
            const float light = radius > 0.0f ? 1.0f - std::sqrt(dx * dx + dy * dy) / radius : 0.0f;
            node.colour.a = std::uint8_t(std::trunc(255.0f * std::clamp(light, 0.0f, 1.0f)));
        }
    // The window from 0.63 to 0.67 can span several frames; _sparked keeps it to one spark per
    // sweep.
    if (std::fabs(h - 0.65f) <= 0.02f && !_sparked) {
        _sparks->AddEffect("btn_spark");
        _sparked = true;
    }
    // A sweep lasts a little over a second; the update after _sweep passes 1 resets it and draws a
    // new wait.
    if (_sweep <= 1.0f) {
        _sweep += seconds;
    } else {
        _sweep = 0.0f;
        _sparked = false;
        _wait = 15.0f + RandomUnit() * 9.999f;
    }
}

void BlinkGrid::Draw(int x, int y)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // Only the grid is additive; the sparks are drawn afterwards under their own pushed
    // translation.
    GUI::SetAdditiveBlending(true);
    GGrid::Draw(x, y);
    GUI::SetAdditiveBlending(false);
    device.PushMatrix();
    GUI::TranslateBy(float(x + _sparkOffset.x), float(y + _sparkOffset.y));
    GUI::ResetDrawColor();
    _sparks->DrawAll();
    device.PopMatrix();
}

BlinkButton::BlinkButton(const std::string& name, const TiXmlElement& element)
    : GameButton(name, element), _grid(_textureNormal, kGridCells, kGridCells)
{
}

bool BlinkButton::MouseDown(const GamePoint& point)
{
    if (_active)
        GameButton::MouseDown(point);
    // The press goes on to the widgets below.
    return false;
}

void BlinkButton::MouseUp(const GamePoint& point)
{
    if (_active)
        GameButton::MouseUp(point);
}

void BlinkButton::MouseMove(const GamePoint& point)
{
    if (_active)
        GameButton::MouseMove(point);
}

void BlinkButton::Draw()
{
    if (!_active)
        return;
    GameButton::Draw();
    _grid.Draw(_position.x, _position.y);
}

void BlinkButton::Update(float seconds)
{
    if (!_active)
        return;
    GameButton::Update(seconds);
    _grid.Update(seconds);
}

MenuBraxButton::MenuBraxButton(const std::string& name, const TiXmlElement& element) : BlinkButton(name, element)
{
    SetMenuBraxButton(this);
}

MenuBraxButton::~MenuBraxButton()
{
    // Clears the pointer only while this button is still the registered one, so destroying an
    // older button keeps a newer registration.
    if (g_MenuBraxButton == this)
        g_MenuBraxButton = nullptr;
}

void SetMenuBraxButton(MenuBraxButton* button)
{
    g_MenuBraxButton = button;
}

MenuBraxButton* GetMenuBraxButton()
{
    return g_MenuBraxButton;
}
