// The frame around the board and the bar along the bottom: the frame pieces with the country's decorations,
// the time bar with its glint, and the pause caption.
#include "game/GameField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/FieldLook.h"
#include "game/FieldSheets.h"
#include "gui/GUIManager.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

using namespace FieldSheets;

namespace {

// Every drawing call in this file goes through the one global render device.
Render::RenderDevice& Device()
{
    return Render::g_RenderDevice;
}

// The whole picture at its own size, lower-left corner at (x, y).
void DrawPicture(RectangleTexture* texture, int x, int y)
{
    // When binding fails nothing is drawn, so the picture's size is read only after a successful
    // bind.
    if (!Bind(texture))
        return;
    Device().DrawTexture(x, y, texture->GetWidth(), texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
}

} // namespace

void GameField::DrawBoardFrame()
{
    FieldLook& look = Look();
    // The help view shows the board without its frame or decorations.
    if (_helpView)
        return;
    // The fade is held to 0..1 so that scaled alphas stay within 0..255.
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    // The frame sheet follows the stage, held to 1..8: stage 0 uses "scope_tex1" and stage 12 uses
    // "scope_tex8".
    const std::string sheet = "scope_tex" + std::to_string(std::clamp(_stage, 1, 8));
    if (Bind(Texture(sheet))) {
        for (const FramePiece& piece : look.framePieces) {
            // Each piece's own alpha is scaled by the fade, so a piece of alpha 200 at fade 0.5
            // draws at 100.
            SetAlpha(Round(fa * piece.alpha));
            Device().DrawTexture(_board._originX + int(piece.x), _board._originY + int(piece.y), piece.width,
                                 piece.height, piece.left, piece.right, piece.bottom, piece.top);
        }
    }
    // The decorations are drawn even when the frame sheet fails to bind, at the fade's alpha.
    // Afterwards alpha goes back to opaque for whatever is drawn next.
    SetAlpha(Round(fa * 255.0f));
    look.decoles.Draw(_board._originX, _board._originY);
    SetAlpha(255);
}

void GameField::DrawTimeBar()
{
    const FieldLook& look = Look();
    // In relax mode the bar is hidden, unless a challenge of mode 1 is being played.
    const bool beatTime = _challengePlay && _challengeMode == 1;
    if (g_GameInfo.getRelaxMode() && !beatTime)
        return;
    // The blinking filling and the glint change the vertex colour, so it is put back before the
    // empty-bar picture is drawn.
    const D3DCOLOR saved = Device()._vertexColor;
    DrawPicture(Texture("timer_back"), 260, 0);
    const float f = TimeLeftShare();
    RectangleTexture* filling = Texture("timer_texture");
    // A share outside 0..1 draws no filling at all.
    if (f >= 0.0f && f <= 1.0f && filling) {
        const bool blinking = f < 0.1f && g_GameInfo.getActivePlayer().levelNotComp && !_stopTime;
        // When blinking, the bar shows for six tenths of each second. At clock 3.7, 37 % 10 = 7,
        // so it is hidden.
        const bool shown = !blinking || int(_levelClock * 10.0f) % 10 <= 5;
        if (shown && Bind(filling)) {
            // A full bar is 307 pixels wide and u runs only to f, so the texture is cropped rather
            // than squeezed. At f = 0.5 the length is 153.
            const int length = int(307.0f * f);
            Device().DrawTexture(309, 0, length, filling->GetHeight(), 0.0f, f, 0.0f, 1.0f);
            if (look.timeBarGlint)
                DrawTimeBarGlint(length, filling->GetHeight());
        }
    }
    Device()._vertexColor = saved;
    DrawPicture(Texture("timer_empty"), 305, 11);
    if (g_GameInfo.editor) {
        // The text is cut short by snprintf if it exceeds 96 bytes.
        char text[96];
        std::snprintf(text, sizeof(text), "Time: %i, Full time to Level: %i", int(_levelTime - _timeUsed),
                      int(_levelTime));
        Device().SetFont("arial");
        Device().DrawText(310, 5, text, 1.0f, 0, false);
    }
}

void GameField::DrawTimeBarGlint(int length, int height)
{
    const FieldLook& look = Look();
    if (length <= 0 || !Bind(Texture("White")))
        return;
    // The glint is added on top of the filling with additive blending, which is turned off again
    // at the end.
    Additive(true);
    const D3DCOLOR saved = Device()._vertexColor;
    constexpr int kSegments = 120;
    for (int i = 0; i < kSegments; ++i) {
        // d is the segment's distance from the glint, in units of 1/160. Alpha falls from 255 by
        // 2000 per unit ahead of the glint and by 2200 behind it. At glintPosition 0.3, segment 50
        // gives d = 0.0125 and alpha 230.
        const float d = float(i) / 160.0f - look.glintPosition;
        float alpha = d >= 0.0f ? 255.0f - std::fabs(2000.0f * d) : 255.0f - std::fabs(2200.0f * d);
        if (alpha < 0.0f || alpha > 255.0f)
            alpha = 0.0f;
        // The integer split makes neighbouring segments share edges, and the last one ends exactly
        // at 309 + length.
        const int x0 = 309 + length * i / kSegments;
        const int x1 = 309 + length * (i + 1) / kSegments;
        // Even at its brightest the glint adds only 100 of 255.
        SetAlpha(int(alpha * 100.0f / 255.0f));
        Device().DrawTexture(x0, 0, x1 - x0, height, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    Device()._vertexColor = saved;
    Additive(false);
}

void GameField::DrawPauseText()
{
    const FieldLook& look = Look();
    // The caller has set the caption's colour: yellow, as visible as the field is faded.
    Device().SetFont("Kabel27");
    Device().DrawText(550, 30, GetTextResource("GamePaused"), look.pauseScale, 2, true);
}
