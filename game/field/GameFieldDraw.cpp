/*
 * Draws one frame of the game field: backdrop, cell tiles, hover highlights, the squares in two
 * passes, hints, HUD parts, effects and tooltips, all under an alpha taken from _fieldAlpha. Draw
 * calls the parts in a fixed order, and each part sets the device alpha and blending it needs,
 * then resets them, so the order decides what lies over what. For each square, DrawBoard calls
 * DrawTurningChip and TurnOutSquare for the turning chips and DrawSquareObject for every other
 * look. The per-cell fades written by SetCellFade and SetAllFades drive the appear, disappear and
 * reshuffle turns. The cached FieldLook holds the chain sway and its last clock reading. A texture
 * that fails to bind skips only its own drawing.
 */
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>

#include "foundation/MathConstants.h"
#include "game/field/FieldLook.h"
#include "game/field/FieldSheets.h"
#include "game/backgrounds/GamefieldBorder.h"
#include "game/board/SquareKinds.h"
#include "gui/ParticleEffectRunner.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/FrameAnimation.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "render/SplineRibbon.h"

using namespace FieldSheets;

namespace {

// The colours of chips whose animation is missing.
const D3DCOLOR kChipColours[MAX_CHIP_COLOURS] = {
    0xFFE04040, 0xFF40C040, 0xFF4060E0, 0xFFE0D040, 0xFFC050E0, 0xFFFF9030, 0xFF40D0D0, 0xFFF0F0F0,
    0xFF906030, 0xFFFF80C0, 0xFF80FF80, 0xFF8080FF, 0xFFB0B0B0, 0xFF606060, 0xFFFFC080, 0xFF30A0A0};

Render::RenderDevice& Device()
{
    return Render::g_RenderDevice;
}

// The alpha is the top byte of an ARGB colour, 0 .. 255.
int AlphaOf(D3DCOLOR colour)
{
    return int(colour >> 24);
}

// Squares that turn like chips: the chip families, ice, boxes and sand (not debris).
bool IsChipLike(int kind)
{
    return (kind >= 0 && kind <= 47) || (kind >= 160 && kind <= 239 && kind != KIND_DEBRIS);
}

// Pass 1 draws chips and obstacles, pass 2 bonuses and artefact pieces over them.
bool InPass(int kind, int pass)
{
    // Kinds 0 .. 63 (and negative kinds) and 160 .. 255 belong to pass 1; kinds 64 .. 159 and 256
    // up belong to pass 2. Any other pass number draws nothing. Kind 70, for example, is drawn
    // only by pass 2.
    const bool first = kind < 64 || (kind >= 160 && kind <= 255);
    const bool second = (kind >= 64 && kind <= 159) || kind >= 256;
    return pass == 1 ? first : pass == 2 && second;
}

// A chip animation showing its current frame; false when the animation is not loaded.
bool ChipFrame(const SquareAnim& anim, FrameAnimation& frame)
{
    // The frame is a copy of the loaded animation, so setting its frame leaves the shared
    // animation untouched.
    if (anim.name.empty())
        return false;
    const FrameAnimation* chip = g_ResourceManager._animations.Get(anim.name);
    if (!chip || !chip->_texture || chip->_frameCount <= 0)
        return false;
    frame = *chip;
    frame.SetFrame(anim.frame);
    return true;
}

// The visibility of a chip turned to frame f of its turn: 255 face on, 0 edge on.
int TurnVisibility(int f)
{
    // A 36-frame turn visits face on twice: f = 0 gives 500, clipped to 255; f = 6 gives 500 *
    // 0.25 = 125; f = 9 gives 0 (edge on); f = 18 gives 255 again; f = 27 gives 0.
    const float c = std::cos(float(f) / 18.0f * kPi);
    return std::min(255, int(500.0f * c * c));
}

void SetEffectAlpha(ParticleEffect* effect, float factor)
{
    // A square without an effect is skipped.
    if (effect)
        effect->SetAlpha(factor);
}

} // namespace

// Negative times show as 0:00. At 75.3 s the text is "1:15" with blink 0.3; at 75.7 s it is
// "1;15", and blink is again 0.3. The separator alternates each half second while blink rises to
// 0.5 and falls back. Seconds are padded to two digits; minutes are not.
std::string FieldSheets::TimeBombText(float secondsLeft, float& blink)
{
    const float left = std::max(0.0f, secondsLeft);
    const int s = int(left);
    const float r = left - float(s);
    const int seconds = s % 60;
    blink = r <= 0.5f ? r : 1.0f - r;
    return std::to_string(s / 60) + (r < 0.5f ? ":" : ";") + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// ---------------------------------------------------------------------------------------------------------
// The drawing state

FieldLook& GameField::Look() const
{
    // Created on first use even from const methods, so _look must be mutable. It is refreshed from
    // the field on every call, including the extra calls made by DrawChipOverlay and
    // DrawBonusSquare.
    if (!_look)
        _look = std::make_shared<FieldLook>();
    _look->Refresh(*this);
    return *_look;
}

int GameField::CellFadeAt(int x, int y) const
{
    // Coordinates outside the table read as fully shown, 255.
    if (x < 0 || x >= MAX_BOARD_SIZE || y < 0 || y >= MAX_BOARD_SIZE)
        return 255;
    return _cellFade[x][y];
}

void GameField::SetCellFade(int x, int y, int fade)
{
    // Writes outside the table are ignored. Unlike SetAllFades, the value is not clamped.
    if (x >= 0 && x < MAX_BOARD_SIZE && y >= 0 && y < MAX_BOARD_SIZE)
        _cellFade[x][y] = fade;
}

void GameField::SetPieceFade(std::size_t i, float alpha)
{
    if (i < _framePieces.size())
        _framePieces[i].alpha = alpha;
}

void GameField::SetAllFades(int cellFade, float pieceAlpha)
{
    // Cell fades are clamped (300 becomes 255); piece alphas are stored as given.
    for (auto& column : _cellFade)
        std::fill(std::begin(column), std::end(column), std::clamp(cellFade, 0, 255));
    for (FramePiece& piece : _framePieces)
        piece.alpha = pieceAlpha;
}

// ---------------------------------------------------------------------------------------------------------
// One frame of the field

void GameField::Draw()
{
    // Look() runs before the _drawEnabled test, so the look is refreshed even on frames that draw
    // nothing.
    FieldLook& look = Look();
    if (!_drawEnabled)
        return;
    Render::RenderDevice& device = Device();
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    // Full is the field's alpha on the 0 .. 255 scale: fa = 0.5 gives about 128. Later steps
    // return to it after changing the alpha.
    const int full = Round(fa * 255.0f);
    // The sway advances before anything is drawn, so both the chains and the overlays see the same
    // values this frame.
    SwayLockChains(look);
    // The frame images of the layer fade with the field (their widget may draw before it: a frame late).
    if (GamefieldBorder* border = FindGamefieldBorder(GetLayerName()))
        border->SetAlphaClamped(full);
    DrawBackdrop();
    if (!_helpView)
        DrawTitles();
    DrawCellBackground();
    DrawCellHighlights();
    // In the help view, the panels behind are dimmed by _helpFade.
    if (_helpView)
        SetAlpha(Round(_helpFade * fa * 255.0f));
    DrawAmulet();
    DrawBonusButtons();
    DrawBoardFrame();
    if (!_helpView)
        DrawFrameDecorations(look, full);
    DrawBonusCounts();
    SetAlpha(full);
    // Pass 1 draws first, then the hint arrows, then pass 2, so bonuses and artefact pieces lie
    // over both the chips and the arrows.
    DrawBoard(1);
    if (_helpView) {
        SetAlpha(Round(_helpFade * fa * 255.0f));
    } else if (_tutor->TipPointerShown() && _tutor->TipPointerStyle()) {
        DrawHintArrows(_tutor->TipX(), _tutor->TipY());
        // The second arrow is drawn only when TipX2 is not -1.
        if (_tutor->TipX2() != -1)
            DrawHintArrows(_tutor->TipX2(), _tutor->TipY2());
    }
    SetAlpha(full);
    DrawBoard(2);
    DrawObstacleHighlights();
    // Blending and alpha are reset, because the board passes and highlights may leave them
    // changed.
    Additive(false);
    SetAlpha(255);
    if (_helpView)
        SetAlpha(int(_helpFade * 255.0f));
    DrawCollectedPieces();
    DrawSandStorms();
    // The field's other particle effects (fuses, the amulet's light) are drawn by the widget tree right after.
    DrawPointers();
    DrawAmuletLight();
    DrawAmuletTip();
    DrawEditorText();
    if (_challengePlay) {
        ShowBeatBonus();
        DrawScoreStar();
        if (!_bonusesEnabled)
            DrawClosedBonusPanel();
    }
    SetAlpha(full);
    // The effects take the clamped field alpha as their fade factor.
    _effects->DrawEffects(fa);
    SetAlpha(255);
    // The cap is drawn at a fixed screen position after the effects, so it lies over them.
    if (RectangleTexture* cap = Texture("FieldUpCap"); Bind(cap))
        device.DrawTexture(261, 526, cap->GetWidth(), cap->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
    if (!_helpView)
        DrawArmedBonus();
    SetAlpha(255);
    // Tooltips are drawn last, over everything else.
    DrawToolTips();
    Additive(false);
    SetAlpha(255);
}

// The chains sway with the level's clock.
void GameField::SwayLockChains(FieldLook& look)
{
    // The step is the clock time since the last frame. Only steps strictly between 0 and 1 advance
    // the sway; a negative swayClock also blocks it. From 10.00 to 10.02 the sway advances 0.02. A
    // jump from 10.0 to 12.5 only resyncs the stored clock.
    const float swayStep = _clock.Now() - look.swayClock;
    if (look.swayClock >= 0.0f && swayStep > 0.0f && swayStep < 1.0f)
        look.lockSway.Update(swayStep);
    look.swayClock = _clock.Now();
}

// The country's decorations and ornaments go with the frame, and so do the time bar (or the moves
// counter) and the pause caption; `full` is the field's alpha, 0 .. 255.
void GameField::DrawFrameDecorations(FieldLook& look, int full)
{
    SetAlpha(full);
    look.decoles.Draw(_board._originX, _board._originY);
    SetAlpha(full);
    DrawOrnaments();
    SetAlpha(full);
    // Challenge mode 2 counts moves instead of time.
    if (_challengePlay && _challengeMode == 2)
        _hud.DrawMovesCounter();
    else
        _hud.DrawTimeBar();
    _hud.DrawPauseText();
    SetAlpha(255);
}

// A sand storm's look is its own particle effect, which its square keeps (and updates) while it stands; it
// is drawn with the field's particles.
void GameField::DrawSandStorms()
{
    for (const auto& square : _board.Squares())
        if (square->_stormEffect)
            square->_stormEffect->Draw();
}

// ---------------------------------------------------------------------------------------------------------
// Cells

void GameField::DrawCellBackground()
{
    // The background texture is chosen per stage: stage 3 uses "FieldBG_3". Without it, no cell
    // tile is drawn.
    if (!_board.HasValidSize())
        return;
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    const int full = Round(fa * 255.0f);
    const int c = _board._cellSize;
    SetAlpha(full);
    if (!Bind(Texture("FieldBG_" + std::to_string(_stage))))
        return;
    for (int col = 0; col < _board._cols; ++col) {
        for (int row = 0; row < _board._rows; ++row) {
            // Cells with a code of 0 or less have no tile.
            if (_board.CellCode(col, row) <= 0)
                continue;
            const int w = CellFadeAt(col, row);
            SetAlpha(full);
            Device().PushMatrix();
            Translate(float(_board._originX + col * c + 20), float(_board._originY + row * c + 20));
            if (_fieldDisappearing) {
                // While disappearing, fade 255 gives no turn and fade 0 gives 270 degrees. At w =
                // 128 the z turn is about 134.5 degrees, and the y turn steps to 130. Below fade
                // 100 the tile also fades: w = 50 gives 127 * fa.
                const float a = 270.0f * (1.0f - float(w) / 255.0f);
                Rotate(a);
                Rotate(float(int(a / 10.0f) * 10), 0.0f, 1.0f, 0.0f);
                if (w < 100)
                    SetAlpha(Round(float(int(float(w) / 100.0f * 255.0f)) * fa));
            } else if (_reshuffling) {
                const Square* square = _board.GetSquare(col, row);
                if (square) {
                    const int k = square->_kind;
                    // A reshuffle turns only chip kinds (not negative, not 48 .. 159, below 208)
                    // through a full 360 degrees as the fade goes from 0 to 255. Other squares,
                    // and empty cells, stay face on.
                    const bool chip = !(k < 0 || (k >= 48 && k <= 159) || k >= 208);
                    const float a = chip ? float(w) / 255.0f * 360.0f : 0.0f;
                    Rotate(a);
                    Rotate(float(int(a / 10.0f) * 10), 0.0f, 1.0f, 0.0f);
                }
            } else {
                // Normal appearance: at fade 0 the tile lies edge on (90 degrees about x). At w =
                // 127 (f close to 0.5) the turns are about 45 degrees about x, -85 about y and -50
                // about z. All three close to 0 at 255, and the tile fades in below fade 50.
                if (w < 50)
                    SetAlpha(Round(float(int(float(w) / 50.0f * 255.0f)) * fa));
                if (w < 1) {
                    Rotate(90.0f, 1.0f, 0.0f, 0.0f);
                } else {
                    const float f = float(w) / 255.0f;
                    Rotate(90.0f - 90.0f * f, 1.0f, 0.0f, 0.0f);
                    Rotate(170.0f * f - 170.0f, 0.0f, 1.0f, 0.0f);
                    Rotate(100.0f * f - 100.0f);
                }
            }
            // An appearing tile starts 20 pixels larger than the cell and shrinks: w = 0 gives c +
            // 20, w = 255 gives c. During a disappear or reshuffle the size stays c.
            const int s = _fieldDisappearing || _reshuffling ? c : c + 20 - int(20.0f * float(w) / 255.0f);
            // The tiles sample the texture in an 11-by-11 grid by column and row modulo 11. With c
            // = 40, column 13 starts at u = 2/11.
            const float u = float(col % 11) * float(c) / 440.0f;
            const float v = float(row % 11) * float(c) / 440.0f;
            if (_helpView)
                SetAlpha(Round(_helpFade * fa * 255.0f));
            Device().DrawTexture(-(s / 2), -(s / 2), s, s, u, u + 1.0f / 11.0f, v, v + 1.0f / 11.0f);
            Device().PopMatrix();
        }
    }
    SetAlpha(full);
}

void GameField::DrawCellHighlights()
{
    if (!_board.HasValidSize() || !Bind(Texture("White")))
        return;
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    const int c = _board._cellSize;
    // The pulse runs from 8 to 88 (times fa) with period 2π/8 clock units from _hoverTime,
    // starting at its minimum: a difference of 0 gives 8.
    const int pulse = Round(fa * float(int(48.0f - 40.0f * std::cos(8.0f * (_clock.Now() - _hoverTime)))));
    // A hover square the board no longer holds is ignored.
    const Square* hover = _hoverSquare && _board.HoldsSquare(_hoverSquare) ? _hoverSquare : nullptr;
    const bool hoverChip = hover && IsMovableKind(hover->_kind);
    Additive(true);
    for (int col = 0; col < _board._cols; ++col) {
        for (int row = 0; row < _board._rows; ++row) {
            if (_board.CellCode(col, row) <= 0)
                continue;
            const Square* square = _board.GetSquare(col, row);
            if (!square)
                continue;
            int alpha = -1;
            const int k = square->_kind;
            // Later rules override earlier ones. Armed bonus 0 lights every movable square of the
            // hovered colour (kind % 16). Bonus 3 lights cells within Manhattan distance 2, so
            // from (3, 3) both (2, 2) and (5, 3) are lit but (5, 4) is not. Bonus 2 lights only
            // the hovered square below kind 16 while a selection exists. The selected cell always
            // gets a steady 32 * fa instead.
            if (hover && _bonuses.ArmedBonus() == 0 && hoverChip && IsMovableKind(k) && k % 16 == hover->_kind % 16)
                alpha = pulse;
            if (hover && _bonuses.ArmedBonus() == 3 && std::abs(col - hover->_x) + std::abs(row - hover->_y) <= 2)
                alpha = pulse;
            if (_hasSelection && _bonuses.ArmedBonus() == 2 && k < 16 && square == hover)
                alpha = pulse;
            if ((_hasSelection || _pressPending) && square->_x == _selX && square->_y == _selY)
                alpha = Round(fa * 32.0f);
            // -1 means no rule matched, and the cell is not lit.
            if (alpha < 0)
                continue;
            SetAlpha(alpha);
            Device().PushMatrix();
            Translate(float(_board._originX + col * c + 20), float(_board._originY + row * c + 20));
            Device().DrawTexture(-c / 2, -c / 2, c, c, 0.0f, 1.0f, 0.0f, 1.0f);
            Device().PopMatrix();
        }
    }
    Additive(false);
    SetAlpha(255);
}

void GameField::DrawObstacleHighlights()
{
    if (!_board.HasValidSize())
        return;
    RectangleTexture* white = Texture("White");
    if (!Bind(white))
        return;
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    const int c = _board._cellSize;
    const int pulse = Round(fa * float(int(48.0f - 40.0f * std::cos(8.0f * (_clock.Now() - _hoverTime)))));
    const Square* hover = _hoverSquare && _board.HoldsSquare(_hoverSquare) ? _hoverSquare : nullptr;
    Additive(true);
    for (int col = 0; col < _board._cols; ++col) {
        for (int row = 0; row < _board._rows; ++row) {
            if (_board.CellCode(col, row) <= 0)
                continue;
            const Square* square = _board.GetSquare(col, row);
            if (!square || !hover)
                continue;
            const int k = square->_kind;
            // The same two hover rules light obstacles: kinds 176 .. 207 of the hovered colour
            // with no bonus armed, and kinds 176 .. 232 within distance 2 under armed bonus 3.
            const bool frozen = k >= 176 && k <= 207 && _bonuses.ArmedBonus() == 0 && IsMovableKind(hover->_kind) &&
                                k % 16 == hover->_kind % 16;
            const bool bombed = _bonuses.ArmedBonus() == 3 &&
                                std::abs(col - hover->_x) + std::abs(row - hover->_y) <= 2 && k >= 176 && k <= 232;
            if (!frozen && !bombed)
                continue;
            SetAlpha(pulse);
            Device().PushMatrix();
            Translate(float(_board._originX + col * c + 20), float(_board._originY + row * c + 20));
            // Sand is lit with its own object frame at twice the cell size, sampling half a cell
            // beyond the frame on each side. Any other lit obstacle gets a plain white square.
            if (k == KIND_SAND && Bind(Texture("new_match3_objects"))) {
                const Corner corner = ObjectFrame(20);
                const float half = float(c / 2) / 256.0f;
                Device().DrawTexture(-c, -c, 2 * c, 2 * c, corner.u - half, corner.u + 3.0f * half, corner.v - half,
                                     corner.v + 3.0f * half);
            } else {
                Bind(white);
                Device().DrawTexture(-c / 2, -c / 2, c, c, 0.0f, 1.0f, 0.0f, 1.0f);
            }
            Device().PopMatrix();
        }
    }
    Additive(false);
}

// ---------------------------------------------------------------------------------------------------------
// Squares

void GameField::DrawBoard(int pass)
{
    // Each square's alpha and its effects' alpha are set before the pass filter, so squares of the
    // other pass still have their effects faded on every pass.
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    RectangleTexture* chips = Texture("squares_texture");
    RectangleTexture* objects = Texture("new_match3_objects");
    Bind(chips);
    for (const auto& owned : _board.Squares()) {
        Square& square = *owned;
        const int k = square._kind;
        if (!_helpView && !_reshuffling) {
            SetAlpha(int(square._alpha * fa));
            SetEffectAlpha(square._effect, square._alpha / 255.0f * fa);
            SetEffectAlpha(square._stormEffect, square._alpha / 255.0f * fa);
        }
        if (!InPass(k, pass))
            continue;
        Device().PushMatrix();
        const int x0 = int(float(_board._originX) + square._posX);
        const int y0 = int(float(_board._originY) + square._posY);
        // Squares are positioned by _posX and _posY (not by cell), so moving squares draw mid-way
        // between cells.
        Translate(float(x0 + 20), float(y0 + 20));
        float a = 0.0f;
        const bool chipLike = IsChipLike(k);
        if (chipLike)
            a = DrawTurningChip(square, fa, x0, y0);
        // While disappearing, TurnOutSquare rotates the square's own matrix again and its angle
        // replaces the chip's for the back-face test and for DrawSquareObject.
        if (_fieldDisappearing)
            a = TurnOutSquare(square, fa);
        // A chip turned between 90 and 270 degrees shows its back and is skipped, unless the board
        // is reshuffling.
        if (chipLike && a >= 90.0f && a <= 270.0f && !_reshuffling) {
            Device().PopMatrix();
            continue;
        }
        DrawSquareObject(square, chips, objects, fa);
        Device().PopMatrix();
    }
    SetAlpha(Round(fa * 255.0f));
}

// A chip turns about its centre as the field disappears (by its cell's fade), while it spins and while the
// board is reshuffled; its back is not drawn. Returns the angle of the turn.
float GameField::DrawTurningChip(Square& square, float fa, int x0, int y0)
{
    const int k = square._kind;
    float a = 0.0f;
    Device().PushMatrix();
    int g = 255;
    // The disappearing angle comes from the cell fade. Its frame is the angle in tens modulo 36,
    // so a = 135 gives frame 13. Kinds below 224 have their animation forced to that frame. A chip
    // turned nearly invisible (g < 8) gets alpha 0.
    if (_fieldDisappearing) {
        const int v = CellFadeAt(square._x, square._y);
        a = 270.0f * (1.0f - float(v) / 255.0f);
        Rotate(a);
        const int f = ((int(a / 10.0f) % 36) + 36) % 36;
        if (k < 224) {
            square._anim.first = 0, square._anim.last = 35, square._anim.frame = f;
        }
        g = TurnVisibility(f);
        SetAlpha(Round(fa * float(g)));
        if (g < 8)
            square._alpha = 0.0f;
    } else {
        // Otherwise _spin, clamped to 0 .. 255, maps to a turn of 0 .. 360 degrees: 64 gives about
        // 90.
        a = std::clamp(square._spin, 0.0f, 255.0f) / 255.0f * 360.0f;
        Rotate(a);
    }
    if (a < 90.0f || a > 270.0f) {
        FrameAnimation frame;
        const bool animated = k < 224 && ChipFrame(square._anim, frame);
        // A reshuffle picks the frame and visibility from the angle in the same way as the
        // disappear turn.
        if (_reshuffling && k < 224) {
            const int f = ((int(a / 10.0f) % 36) + 36) % 36;
            square._anim.first = 0, square._anim.last = 35, square._anim.frame = f;
            if (animated)
                frame.SetFrame(f);
            g = TurnVisibility(f);
            SetAlpha(Round(fa * float(g)));
        }
        if (_helpView)
            SetAlpha(int(_helpFade * 255.0f * fa));
        // Kinds 224 and up draw no chip, only the overlay below.
        if (k < 224)
            DrawChip(square, animated ? &frame : nullptr);
        // The overlay is drawn at full alpha, turned about y by the same angle (in steps of 10
        // degrees while disappearing).
        if (_fieldDisappearing || _reshuffling) {
            SetAlpha(Round(fa * 255.0f));
            if (_fieldDisappearing)
                Rotate(float(int(a / 10.0f) * 10), 0.0f, 1.0f, 0.0f);
            else
                Rotate(a, 0.0f, 1.0f, 0.0f);
        }
        DrawChipOverlay(square, x0, y0);
    }
    Device().PopMatrix();
    return a;
}

// As the field disappears every square turns away by its cell's fade and its effects fade with it; a
// square turned out of sight is gone. Returns the angle of the turn.
float GameField::TurnOutSquare(Square& square, float fa)
{
    // As for the cell tile, fade 0 turns the square 270 degrees. Its alpha is visibility times fa
    // times the square's own alpha over 255: g = 255, fa = 1 and alpha 128 give 128.
    const int v = CellFadeAt(square._x, square._y);
    const float a = 270.0f * (1.0f - float(v) / 255.0f);
    const int a2 = int(a / 10.0f) * 10;
    Rotate(a);
    Rotate(float(a2), 0.0f, 1.0f, 0.0f);
    const int g = TurnVisibility(((a2 / 10) % 36 + 36) % 36);
    const float product = float(g) * fa * square._alpha / 255.0f;
    SetAlpha(Round(product));
    // The factor stays within 0 .. 1 as every other caller passes it.
    SetEffectAlpha(square._effect, product / 255.0f);
    SetEffectAlpha(square._stormEffect, product / 255.0f);
    // A storm effect whose alpha product reaches exactly 0 is stopped, released and forgotten.
    if (product == 0.0f && square._stormEffect) {
        square._stormEffect->Stop();
        Square::ReleaseEffect(square._stormEffect, true);
        square._stormEffect = nullptr;
    }
    // Once the square's alpha is 0, every later product is 0, so the square stays hidden.
    if (g < 8)
        square._alpha = 0.0f;
    return a;
}

// What a square shows besides a chip: stone, artefact piece, bonus, debris, sand, box or garbage.
void GameField::DrawSquareObject(Square& square, RectangleTexture* chips, RectangleTexture* objects, float fa)
{
    const int k = square._kind;
    const int c = _board._cellSize;
    // The tests run in order, so a kind takes the first range that matches. A growing sand square
    // shows as sand only when no earlier range matched.
    if ((k & 0xF0) == KIND_STONE && k < 64) {
        if (Bind(chips))
            DrawFrame(ChipFrame(23), c);
    } else if (k >= KIND_ARTEFACT) {
        DrawArtefactPiece(square);
    } else if (k >= 64 && k <= 79) {
        if (Bind(chips))
            DrawBonusSquare(square);
    } else if (k == KIND_DEBRIS) {
        if (Bind(chips))
            DrawFrame(ChipFrame(16), c);
    } else if (k == KIND_SAND || square._sandGrowing) {
        if (Bind(objects))
            DrawSandSquare(square, fa);
    } else if (k >= KIND_BOX_A && k <= 231) {
        if (Bind(objects))
            DrawFrame(ObjectFrame(k <= 227 ? k % 4 : k % 4 + 6), c);
    } else if (k == KIND_GARBAGE) {
        if (Bind(objects))
            DrawFrame(ObjectFrame(18), c);
    }
}

// Sand grows into its cell: it shows from a third of its growth and widens to its full size.
void GameField::DrawSandSquare(const Square& square, float fa)
{
    const int c = _board._cellSize;
    float f = 1.0f;
    // Growth below 0.3 shows nothing and then widens linearly. A level of 0.65 gives f = 0.5, so
    // the sand shows at half alpha and scale 0.875. Sand that is not growing is drawn full.
    if (square._sandGrowing)
        f = square._sandLevel < 0.3f ? 0.0f : (square._sandLevel - 0.3f) / 0.7f;
    // The current vertex alpha is the base. Afterwards the alpha is set to that base times fa.
    const int a0 = AlphaOf(Device().VertexColor());
    SetAlpha(Round(float(int(f * float(a0))) * fa));
    Device().PushMatrix();
    Device().ScaleUniform(0.75f + 0.25f * f);
    const Corner corner = ObjectFrame(20);
    const float half = float(c / 2) / 256.0f;
    Device().DrawTexture(-c, -c, 2 * c, 2 * c, corner.u - half, corner.u + 3.0f * half, corner.v - half,
                         corner.v + 3.0f * half);
    SetAlpha(Round(float(a0) * fa));
    Device().PopMatrix();
}

void GameField::DrawChip(const Square& square, const FrameAnimation* frame) const
{
    const int c = _board._cellSize;
    Device().PushMatrix();
    // The wobble offset applies only when it is non-zero.
    if (square._wobble.x != 0.0f || square._wobble.y != 0.0f)
        Translate(square._wobble.x, square._wobble.y);
    if (frame) {
        BindTexturePtr(*frame);
        Device().DrawTexture(-c / 2, -c / 2, c, c, frame->_uLeft, frame->_uRight, frame->_vBottom, frame->_vTop);
    } else {
        // Without its animation a chip is a plain square of its colour: still playable.
        const D3DCOLOR saved = Device().VertexColor();
        // The colour comes from the low four bits of the kind, and the current alpha is kept. The
        // quad is inset 4 pixels on each side, and the vertex colour is restored afterwards.
        Device().SetVertexColor((kChipColours[square._kind & 15] & 0x00FFFFFF) | (saved & 0xFF000000));
        Device().BindTexture(nullptr, 0, 0);
        Device().DrawQuad(-c / 2 + 4, -c / 2 + 4, c - 8, c - 8);
        Device().SetVertexColor(saved);
    }
    Device().PopMatrix();
}

void GameField::DrawChipOverlay(Square& square, int x0, int y0)
{
    FieldLook& look = Look();
    const int c = _board._cellSize;
    RectangleTexture* chips = Texture("squares_texture");
    const int group = square._kind & 0xF0;
    // A locked chip gets a chain as a three-point ribbon across the cell, sagging by the sway
    // value a and shifted by b, at half the current alpha. A double lock adds a second chain
    // sagging the other way from mirrored texture coordinates, plus a second lock frame with u
    // reversed.
    if (group == KIND_LOCKED || group == KIND_DOUBLE_LOCKED) {
        if (!Bind(chips))
            return;
        const float a = look.lockSway.GetValueA(square._x, square._y);
        const float b = look.lockSway.GetValueB(square._x, square._y);
        const int chainAlpha = int(float(AlphaOf(Device().VertexColor())) * 0.5f);
        const auto chain = [&](float sag, bool mirrored) {
            SplineRibbon ribbon;
            ribbon.AddPoint(b - float(c) / 2.0f, 0.0f, float(c) / 2.0f);
            ribbon.AddPoint(b / 2.0f, sag, float(c) / 2.0f);
            ribbon.AddPoint(b + float(c) / 2.0f, 0.0f, float(c) / 2.0f);
            ribbon.repeat = 1.0f;
            ribbon.scroll = 0.0f;
            if (mirrored)
                ribbon.BuildInRect(50, 0.15625f, 0.0625f, 0.0f, 0.21875f);
            else
                ribbon.BuildInRect(50, 0.0f, 0.0625f, 0.15625f, 0.21875f);
            // Every pair of the 50-segment ribbon gets the same colour, with the alpha clamped to
            // 0 .. 255.
            for (int pair = 0; pair <= ribbon.segments; ++pair)
                ribbon.SetPairColor(pair, 255, 255, 255, std::uint8_t(std::clamp(chainAlpha, 0, 255)));
            for (int i = 0; i < 3; ++i)
                ribbon.Draw();
        };
        chain(a, false);
        if (group == KIND_DOUBLE_LOCKED)
            chain(-a, true);
        const Corner lock = ChipFrame(31);
        Device().DrawTexture(-c / 2 - 1, -c / 2 - 1, c + 2, c + 2, lock.u - 1.0f / 256.0f,
                             lock.u + float(c + 1) / 256.0f, lock.v - 1.0f / 256.0f, lock.v + float(c + 1) / 256.0f);
        if (group == KIND_DOUBLE_LOCKED)
            Device().DrawTexture(-c / 2, -c / 2, c, c, lock.u + float(c) / 256.0f, lock.u, lock.v,
                                 lock.v + float(c) / 256.0f);
        return;
    }
    // Groups 176 and 192 return after their frame, so no time bomb is drawn for them.
    if (group == 176) {
        if (Bind(chips))
            DrawFrame(ChipFrame(33), c);
        return;
    }
    if (group == 192) {
        if (Bind(chips))
            DrawFrame(ChipFrame(32), c);
        return;
    }
    // The bomb is drawn before the ice frame, so ice lies over it.
    if (square._hasTimeBomb)
        DrawTimeBomb(square, x0, y0);
    if (group == KIND_ICE && Bind(chips))
        DrawFrame(ChipFrame(32), c);
}

void GameField::DrawBonusSquare(const Square& square)
{
    const FieldLook& look = Look();
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    const int c = _board._cellSize;
    const float t = _clock.Now();
    const int k = square._kind;
    const int b = k % 16;
    const float kf = float(k);
    const float s1 = std::sin(2.0f * kf + 2.0f + 0.1f * t) * std::sin(3.0f * t + kf);
    const bool highlight = _tutor->TipArtefactHighlight() && _tutor->TipBonusHighlight();
    // The scale wobbles by ±0.07 around 1. Under a tutorial highlight it swings between 0.8 and
    // 1.3 instead.
    const float sigma = highlight ? 1.05f + 0.25f * std::sin(4.0f * t + kf) : 1.0f + 0.07f * s1;
    // Bits 0 .. 3 show the glow and frame of the bonus button they refer to. Each button number
    // takes a quarter of the glow row: number 2 starts at u = 0.5, and its frame is 12 + 2.
    if (b < 4) {
        const int p = _bonuses.Button(b).number;
        Device().PushMatrix();
        Device().Scale(sigma, sigma, 1.0f);
        Additive(true);
        const float u = float(p) * 0.25f;
        Device().DrawTexture(-32, -32, 64, 64, u, u + 0.25f, 0.75f, 1.0f);
        if (highlight)
            Device().DrawTexture(-24, -24, 48, 48, u, u + 0.25f, 0.75f, 1.0f);
        Additive(false);
        Device().PopMatrix();
        DrawFrame(ChipFrame(12 + p), c);
    } else if (b == 12) {
        Device().PushMatrix();
        Device().Scale(sigma, sigma, 1.0f);
        Additive(true);
        Device().DrawTexture(-32, -32, 64, 64, 0.5f, 0.75f, 0.75f, 1.0f);
        Additive(false);
        Device().PopMatrix();
        DrawFrame(ChipFrame(28), c);
        const float phi = 0.65f * t;
        Device().PushMatrix();
        // The core's scale follows the pulse curve at the fractional part of 0.65 t, plus a small
        // sine. It is drawn once normally and once additively, at an alpha that grows with the
        // curve value.
        const float w = look.pulseCurve.getGlobalFrame(phi - float(int(phi)));
        const float sigma2 = 0.04f * std::sin(kPi * phi) + (w - 1.0f) * 0.0625f + 1.0f;
        Device().Scale(sigma2, sigma2, sigma2);
        const Corner core = ChipFrame(29);
        const auto drawCore = [&] {
            Device().DrawTexture(2 - c / 2, 2 - c / 2, c - 4, c - 4, core.u + 1.0f / 128.0f,
                                 core.u + float(c) / 256.0f - 1.0f / 128.0f, core.v + 1.0f / 128.0f,
                                 core.v + float(c) / 256.0f - 1.0f / 128.0f);
        };
        drawCore();
        SetAlpha(int(fa * 64.0f * w * square._alpha / 255.0f));
        Additive(true);
        drawCore();
        Device().PopMatrix();
        Additive(false);
        SetAlpha(Round(fa * 255.0f));
    }
    // Kinds 68 .. 71 have no bonus button to show, like the other unused bonus bits: nothing is drawn.
}

void GameField::DrawArtefactPiece(const Square& square)
{
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    // n is the piece index within the current artefact. A bad artefact index or piece index draws
    // nothing.
    const int n = square._kind - KIND_ARTEFACT;
    const int index = _artefactIndex;
    if (index < 0 || index >= int(g_Artefacts.size()))
        return;
    Artefact& artefact = g_Artefacts[std::size_t(index)];
    if (n < 0 || n >= artefact.getElementCount())
        return;
    const ArtefactElement& element = artefact.getElement(n);
    // The glow shows only while the piece's flash is above 0. It wobbles by up to 4 degrees, at a
    // third of the square's alpha (or of _helpFade in the help view).
    if (n < MAX_ARTEFACT_PIECES && _pieceFlash[std::size_t(n)] > 0.0f) {
        Device().PushMatrix();
        Rotate(std::sin(_clock.Now() / 3.0f + 2.0f) * std::sin(_clock.Now()) * 4.0f);
        const int q = _helpView ? Round(_helpFade / 3.0f) : Round(square._alpha * fa / 3.0f);
        artefact.DrawElementGlow(n, -float(element.width) / 2.0f, -float(element.height) / 2.0f, square._phase, q,
                                 square._idleScale * _pieceFlash[std::size_t(n)] * 0.5f);
        Device().PopMatrix();
    }
    if (!_fieldDisappearing)
        SetAlpha(int(square._alpha * fa));
    if (_helpView)
        SetAlpha(int(_helpFade * 255.0f * fa));
    if (!element.texture || element.width <= 0 || element.height <= 0)
        return;
    element.texture->Bind();
    const float w = float(element.width), h = float(element.height);
    // The piece is fitted into a 40-pixel box keeping its aspect ratio: 80 by 40 becomes 40 by 20,
    // and 30 by 60 becomes 20 by 40.
    const float dw = w < h ? 40.0f * w / h : 40.0f;
    const float dh = w < h ? 40.0f : 40.0f * h / w;
    Device().DrawQuadInset(-dw / 2.0f, -dh / 2.0f, dw, dh, 0.0f);
    SetAlpha(Round(fa * 255.0f));
}

void GameField::DrawTimeBomb(Square& square, int x0, int y0)
{
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    const int c = _board._cellSize;
    float beta = 0.0f;
    const std::string text = TimeBombText(square._timeBombTime, beta);
    if (Bind(Texture("new_match3_objects"))) {
        const Corner corner = ObjectFrame(30);
        Device().PushMatrix();
        Translate(square._wobble.x, square._wobble.y);
        Device().DrawTexture(-3 * (c / 4) - 2, -c / 2 - 10, 3 * (c / 2), c, corner.u + float(3 * (c / 4)) / 256.0f,
                             corner.u + float(9 * (c / 4)) / 256.0f, corner.v, corner.v + float(c) / 256.0f);
        Device().SetFont("Arial10");
        // Below timeBombPulsation seconds, a red box flashes with the blink value and the text
        // scales from 0.9 to 1.05, since blink never exceeds 0.5.
        if (square._timeBombTime < g_GameInfo.timeBombPulsation) {
            const D3DCOLOR saved = Device().VertexColor();
            Additive(true);
            SetColour(int(beta * 255.0f), 0, 0, Round(fa * 255.0f));
            Device().BindTexture(nullptr, 0, 0);
            Device().DrawQuad(-13, -18, 25, 13);
            Device().SetVertexColor(saved);
            Additive(false);
            Device().PushMatrix();
            Translate(0.0f, -11.0f);
            Device().Scale(0.9f + 0.3f * beta, 0.9f + 0.3f * beta, 0.0f);
            Device().DrawText(0, 0, text, 1.0f, 2, true);
            Device().PopMatrix();
        } else {
            Device().DrawText(0, -11, text, 1.0f, 2, true);
        }
        Device().PopMatrix();
    }
    // The fuse burns from the bomb's top right corner.
    if (!square._effect) {
        // The fuse is created once per square, on the first frame its bomb is drawn, and only when
        // it is a ParticleEffectRunner. It starts at alpha 0 until DrawBoard sets its alpha.
        if (IEffect* fuse = AddEffect("Dynamite")) {
            if (auto* runner = dynamic_cast<ParticleEffectRunner*>(fuse)) {
                square._effect = &runner->Effect();
                square._effect->Reset();
                square._effect->SetAlpha(0.0f);
            }
        }
    }
    // The fuse follows the square's position and wobble on every frame.
    if (square._effect)
        square._effect->SetPositionXY(float(x0 + 40) + square._wobble.x, float(y0 + 25) + square._wobble.y);
}

// One square as the board shows it, at a corner of the current world matrix: the thrown squares use it.
void GameField::DrawSquare(const Square& square, int x, int y, float alpha, const SquareAnim* anim) const
{
    // x and y are the square's top left corner in the current matrix, and alpha is clamped to 0 ..
    // 255. A given anim replaces the square's own. Chip-like kinds below 224 draw as a chip plus
    // its overlay frame; other kinds draw only their static frame, with no glow, time bomb or
    // sand.
    const int c = _board._cellSize;
    Device().PushMatrix();
    Translate(float(x + c / 2), float(y + c / 2));
    SetAlpha(int(std::clamp(alpha, 0.0f, 255.0f)));
    const int k = square._kind;
    FrameAnimation frame;
    if (k < 224 && IsChipLike(k)) {
        DrawChip(square, ChipFrame(anim ? *anim : square._anim, frame) ? &frame : nullptr);
        // Locks and ice go with the chip.
        const int group = k & 0xF0;
        // The mapping is lock groups to frame 31, group 176 to frame 33, and ice or group 192 to
        // frame 32. Any other group has no overlay.
        const int overlay = group == KIND_LOCKED || group == KIND_DOUBLE_LOCKED ? 31
                            : group == 176                                    ? 33
                            : group == KIND_ICE || group == 192               ? 32
                                                                              : -1;
        if (overlay >= 0 && Bind(Texture("squares_texture")))
            DrawFrame(ChipFrame(overlay), c);
    } else if (Bind(Texture("squares_texture"))) {
        if ((k & 0xF0) == KIND_STONE && k < 64)
            DrawFrame(ChipFrame(23), c);
        else if (k == KIND_DEBRIS)
            DrawFrame(ChipFrame(16), c);
        else if (k >= 64 && k <= 67)
            DrawFrame(ChipFrame(12 + _bonuses.Button(k - 64).number), c);
        else if (k >= KIND_BOX_A && k <= 231 && Bind(Texture("new_match3_objects")))
            DrawFrame(ObjectFrame(k <= 227 ? k % 4 : k % 4 + 6), c);
        else if (k == KIND_GARBAGE && Bind(Texture("new_match3_objects")))
            DrawFrame(ObjectFrame(18), c);
    }
    Device().PopMatrix();
}
