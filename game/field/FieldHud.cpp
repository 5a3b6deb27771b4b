/*
 * Keeps and draws the field's heads-up display from state advanced between frames: the shown score
 * steps towards the level score, UpdateGlint and UpdatePause advance the glint and pause timers,
 * and each Draw call reads the field's clock, challenge mode and alpha. Missing bar textures fall
 * back to plain coloured quads.
 */
#include "game/field/FieldHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "foundation/MathConstants.h"
#include "game/field/FieldSheets.h"
#include "game/field/GameField.h"
#include "gui/GUIManager.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

using namespace FieldSheets;

namespace {

constexpr int BAR_X = 309;
constexpr int BAR_LENGTH = 307;

void DrawWhole(RectangleTexture* texture, int x, int y)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.BindTexture(texture->GetD3DTexture(), 0, 1);
    device.DrawTexture(x, y, texture->GetWidth(), texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
}

} // namespace

void FieldHud::CountScore(int levelScore)
{
    const int gap = levelScore - _shownScore;
    // E.g. shown 100, level 250: the gap 150 adds 15; a gap of 10 or less adds 1, so the count
    // lands exactly on the level score.
    if (gap > 0)
        _shownScore += gap > 10 ? gap / 10 : 1;
    else
        _shownScore = levelScore;
}

void FieldHud::SetMovesLimit(float movesLimit)
{
    std::ostringstream count;
    // The stream writes the float in its default short form, so a limit of 30 reads 30.
    count << movesLimit;
    _movesText = GetTextResource("MoviesLeft") + ": " + count.str();
    RectangleTexture* substrate = LoadedTexture("MovesSubstrate");
    // Half the substrate's width less half the text's gives the left inset that centres the
    // caption.
    _movesTextX = (substrate ? substrate->GetWidth() : 0) / 2 -
                  Render::g_RenderDevice.GetTextWidth(_movesText, "Europe15") / 2;
}

void FieldHud::UpdateGlint(float dt)
{
    if (_timeBarGlint) {
        _glintPosition += dt;
        if (_glintPosition > 1.0f) {
            _timeBarGlint = false;
            _glintPosition = 0.0f;
        }
    } else {
        _glintPosition = 0.0f;
    }
}

void FieldHud::ResetPause()
{
    _pauseTimer = 0.0f;
    _pauseScale = 1.0f;
}

void FieldHud::UpdatePause(float dt)
{
    _pauseTimer += dt;
    // The scale rises from 0.9 to 1.0 at one second and back to 0.9 at two, when the timer
    // restarts, so each pulse lasts two seconds.
    _pauseScale = 0.9f + 0.1f * std::sin(_pauseTimer * kPi / 2.0f);
    if (_pauseTimer >= 2.0f)
        _pauseTimer = 0.0f;
}

void FieldHud::DrawScore()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetFont("Kabel24");
    device.DrawText(130, 234, std::to_string(_shownScore), 1.0f, 2, true);
}

void FieldHud::DrawMovesCounter()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    RectangleTexture* substrate = Texture("MovesSubstrate");
    DrawPicture(substrate, 395, 0);
    device.SetFont("Europe15");
    const int y = _movesTextOffset;
    // The label starts _movesTextX in from the substrate's left edge and the count sits the same
    // distance in from its right edge.
    device.DrawText(395 + _movesTextX, y, GetTextResource("MoviesLeft") + ":", 1.0f, 0, false);
    const int width = substrate ? substrate->GetWidth() : 0;
    device.DrawText(395 + width - _movesTextX, y, std::to_string(_field.MovesLeft()), 1.0f, 1, false);
}

void FieldHud::DrawTimeBar()
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // In relax mode the time-out track stops on every draw; unless challenge mode is 1, the level
    // clock is also stopped and no bar is drawn.
    if (player.relax) {
        if (_field.ChallengeMode() != 1)
            _field.Clock().StopTime();
        _field.Effects().StopTrack("TimeOut");
    }
    if (player.relax && _field.ChallengeMode() != 1)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const D3DCOLOR previous = device.VertexColor();
    device.SetVertexColor(0xFFFFFFFF);
    RectangleTexture* frame = LoadedTexture("timer_back");
    RectangleTexture* filling = LoadedTexture("timer_texture");
    RectangleTexture* top = LoadedTexture("timer_empty");
    if (frame) {
        DrawWhole(frame, 260, 0);
    } else {
        device.BindTexture(nullptr, 0, 0);
        device.SetVertexColor(0xC0202020);
        device.DrawQuad(BAR_X - 4, 4, BAR_LENGTH + 8, 22);
        device.SetVertexColor(0xFFFFFFFF);
    }
    const LevelClock& clock = _field.Clock();
    // A level time of zero gives -1; any fraction outside 0 .. 1 skips the filling and the glint.
    const float f = clock.LevelTime() > 0.0f ? clock.TimeLeft() / clock.LevelTime() : -1.0f;
    if (f >= 0.0f && f <= 1.0f) {
        const bool blinking = f < 0.1f && player.levelNotComp && !clock.TimeStopped();
        // While blinking, the bar shows for tenths 0 to 5 of each second and hides for 6 to 9.
        const bool shown = !blinking || int(clock.Now() * 10.0f) % 10 <= 5;
        // E.g. 30 of 60 seconds left gives f = 0.5 and a 153-pixel bar; the texture is cut at the
        // same fraction, not squeezed.
        const int width = int(float(BAR_LENGTH) * f);
        if (shown && width > 0) {
            if (filling) {
                device.BindTexture(filling->GetD3DTexture(), 0, 1);
                device.DrawTexture(BAR_X, 8, width, filling->GetHeight(), 0.0f, f, 0.0f, 1.0f);
            } else {
                device.BindTexture(nullptr, 0, 0);
                device.SetVertexColor(f < 0.1f ? 0xFFE04020 : 0xFF40B0E0);
                device.DrawQuad(BAR_X, 8, width, 14);
                device.SetVertexColor(0xFFFFFFFF);
            }
        }
        if (_timeBarGlint)
            DrawTimeBarGlint(float(BAR_X), float(width));
    }
    if (top)
        DrawWhole(top, 305, 11);
    if (g_GameInfo.editor) {
        char text[96];
        std::snprintf(text, sizeof text, "Time: %i, Full time to Level: %i", int(clock.TimeLeft()),
                      int(clock.LevelTime()));
        device.SetFont("arial");
        device.DrawText(310, 5, text, 1.0f, 0, false);
    }
    device.BindTexture(nullptr, 0, 0);
    device.SetVertexColor(previous);
}

void FieldHud::DrawTimeBarGlint(float left, float width)
{
    if (width <= 0.0f)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.BindTexture(nullptr, 0, 0);
    device.SetBlendMode(2);
    constexpr int SEGMENTS = 120;
    const float segment = width / float(SEGMENTS);
    for (int i = 0; i < SEGMENTS; ++i) {
        // Strip i sits at i/160 along the glint's run, so the bar spans 0 to 0.75 of it;
        // brightness falls to zero about 0.13 ahead of the glint position and 0.12 behind it.
        const float d = float(i) / 160.0f - _glintPosition;
        float alpha = d >= 0.0f ? 255.0f - std::fabs(2000.0f * d) : 255.0f - std::fabs(2200.0f * d);
        if (alpha < 0.0f || alpha > 255.0f)
            alpha = 0.0f;
        // At most 100 of 255, so the glint stays translucent; strips that round to 0 are skipped.
        const auto a = D3DCOLOR(alpha * 100.0f / 255.0f);
        if (a == 0)
            continue;
        device.SetVertexColor((a << 24) | 0x00FFFFFF);
        device.DrawQuad(int(left + segment * float(i)), 8, std::max(1, int(segment + 0.5f)), 14);
    }
    device.SetBlendMode(0);
    device.SetVertexColor(0xFFFFFFFF);
}

void FieldHud::DrawPauseText()
{
    const float fade = 1.0f - _field.FieldAlpha();
    // The caption fades in as the field fades out: a field alpha of 0.25 gives an alpha byte of
    // 191.
    const auto alpha = D3DCOLOR(std::lround(std::clamp(fade, 0.0f, 1.0f) * 255.0f));
    if (alpha == 0)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const D3DCOLOR previous = device.VertexColor();
    device.SetVertexColor((alpha << 24) | 0x00FFFF00);
    device.SetFont("Kabel27");
    device.DrawText(550, 30, GetTextResource("GamePaused"), _pauseScale, 2, true);
    device.SetVertexColor(previous);
}
