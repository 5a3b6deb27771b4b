/*
 * Updates and draws three field effects: a flickering lightning bolt between two points, a
 * diagonal light band sweeping once over the board's frame and chips, and the board fading in or
 * out cell by cell. Each is a GameEffect advanced by Update and painted by Draw. The band and the
 * fade read board geometry and frame pieces from the GameField; the fade writes cell and piece
 * fade values back into it. FieldAppearance blocks the field in its constructor, and its
 * destructor clears the look flags and calls UnblockIfLanded, so the effect's lifetime spans the
 * blocked period.
 */
#include "game/effects/BoardLightEffects.h"

#include <algorithm>
#include <cmath>

#include "foundation/MathConstants.h"
#include "foundation/MathHelpers.h"
#include "foundation/Random.h"
#include "game/field/FieldLook.h"
#include "game/field/FieldSheets.h"
#include "game/field/GameField.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

using namespace FieldSheets;

namespace {

Render::RenderDevice& Device()
{
    return Render::g_RenderDevice;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

Flash::Flash(int x1, int y1, int x2, int y2, float speed, GameField* field)
    : GameEffect("Flash", speed, field), _x1(x1), _y1(y1), _x2(x2), _y2(y2)
{
    const float dx = float(x2 - x1), dy = float(y2 - y1);
    // A zero length (both ends equal) skips the bolt in Draw and leaves only the balls.
    _length = std::sqrt(dx * dx + dy * dy);
    if (field)
        field->Effects().PlaySample("Flash");
}

void Flash::Update(float seconds)
{
    if (IsGone())
        return;
    _timer += seconds;
    // Every 0.05 seconds both end balls take a new size of 48..63 pixels, which makes them
    // flicker.
    if (_timer >= 0.05f) {
        _timer = 0.0f;
        _ball1 = 48 + int(GameRand() % 16);
        _ball2 = 48 + int(GameRand() % 16);
    }
}

void Flash::Draw()
{
    if (!Field())
        return;
    RectangleTexture* bolt = Texture("flash");
    RectangleTexture* ball = Texture("flash_ball");
    SetAlpha(192);
    if (bolt && _length > 0.0f) {
        bolt->_linearFilter = 1;
        Additive(true);
        Device().PushMatrix();
        Translate(float(_x1), float(_y1));
        const float dx = float(_x2 - _x1), dy = float(_y2 - _y1);
        // atan covers only -90..90 degrees, so a leftward bolt adds pi: dx = -3, dy = 0 gives 0 +
        // pi, pointing left; a vertical bolt takes plus or minus pi/2 directly.
        float angle = dx != 0.0f ? std::atan(dy / dx) : (dy >= 0.0f ? kPi / 2.0f : -kPi / 2.0f);
        if (dx < 0.0f)
            angle += kPi;
        Rotate(angle * 180.0f / kPi);
        bolt->Bind();
        // The vertex colour is saved and restored so that the bolt's pure white does not tint
        // later drawing.
        const D3DCOLOR saved = Device().VertexColor();
        Device().SetVertexColor(0xFFFFFFFF);
        // The bolt texture repeats every 128 pixels from a random start u, so each frame shows a
        // different cut: u = 0.25 makes the first piece 96 pixels, later pieces are a full 128,
        // and the last one stops at the bolt's end.
        float u = float(GameRand() % 100) / 100.0f;
        float pos = 0.0f;
        while (pos < _length) {
            const float span = (1.0f - u) * 128.0f;
            if (_length - pos >= span && span > 0.0f) {
                Device().DrawTextureRect({pos, pos + span, -16.0f, 16.0f}, {u, 1.0f, 0.0f, 1.0f});
                pos += span;
                u = 0.0f;
            } else {
                Device().DrawTextureRect({pos, _length, -16.0f, 16.0f}, {u, u + (_length - pos) / 128.0f, 0.0f, 1.0f});
                break;
            }
        }
        Device().SetVertexColor(saved);
        Device().PopMatrix();
        Additive(false);
    }
    if (ball) {
        ball->_linearFilter = 1;
        Additive(true);
        ball->Bind();
        for (int end = 0; end < 2; ++end) {
            const float size = float(BallSize(end));
            const float x = float(end == 0 ? _x1 : _x2), y = float(end == 0 ? _y1 : _y2);
            // Each ball is a square of its current size centred on its end point.
            Device().DrawTextureRect({x - size / 2.0f, x + size / 2.0f, y - size / 2.0f, y + size / 2.0f},
                                     {0.0f, 1.0f, 0.0f, 1.0f});
        }
        Additive(false);
    }
    SetAlpha(255);
}

// ---------------------------------------------------------------------------------------------------------

LevelContourLighting::LevelContourLighting(float speed, GameField* field)
    : GameEffect("LevelContourLighting", speed, field)
{
}

void LevelContourLighting::Update(float seconds)
{
    GameField* field = Field();
    // The band stands still while the board is fully faded out.
    if (IsGone() || field->FieldAlpha() == 0.0f)
        return;
    _progress += _speed * seconds;
}

int LevelContourLighting::BandPosition() const
{
    // Progress 0 gives -1500, 0.5 gives 0 and 1 gives 1500.
    return -1500 + int(3000.0f * _progress);
}

int LevelContourLighting::Light(float x, float y, float brightness) const
{
    // The band runs along (1, -1): light falls off with the distance of x - y from the band's position.
    const float d = std::fabs(x - y - float(BandPosition()));
    // At brightness 255: d = 0 gives 192 * 1.2 = 230, d = 100 gives (192 - 160) * 1.2 = 38, and
    // from d = 120 on the light is 0.
    return std::max(0, int((192.0f - d / 5.0f * 8.0f) * 1.2f * brightness / 255.0f));
}

int LevelContourLighting::BandValue(float x, float y) const
{
    // A point exactly on the band's line gives 10; the 0..35 window covers x - y from about 65
    // behind the band to about 155 ahead of it.
    return (int(x) - int(y) - BandPosition()) / 6 + 10;
}

void LevelContourLighting::Draw()
{
    GameField* field = Field();
    if (!field)
        return;
    const GameBoard& board = field->Board();
    const float ox = float(board._originX), oy = float(board._originY);
    // A change in the number of frame pieces resets every passed flag.
    if (_passed.size() != field->FramePieces().size())
        _passed.assign(field->FramePieces().size(), false);
    // The stage is clamped to 1..8, so stage 12 uses "scope_tex8".
    RectangleTexture* sheet = Texture("scope_tex" + std::to_string(std::clamp(field->Stage(), 1, 8)));
    if (sheet) {
        Additive(true);
        sheet->Bind();
        struct Rgba {
            unsigned char r, g, b, a;
        };
        for (std::size_t i = 0; i < field->FramePieces().size(); ++i) {
            const FramePiece& piece = field->FramePieces()[i];
            const float x0 = ox + piece.x, y0 = oy + piece.y;
            const float x1 = x0 + float(piece.width), y1 = y0 + float(piece.height);
            const D3DXVECTOR3 corners[4] = {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x0, y1, 0.0f}, {x1, y1, 0.0f}};
            // Pieces the band has already crossed glow at 40 percent.
            const float share = _passed[i] ? 0.4f : 1.0f;
            Rgba colours[4];
            for (int c = 0; c < 4; ++c) {
                const int light = std::min(255, int(float(Light(corners[c].x, corners[c].y, piece.alpha)) * share));
                colours[c] = Rgba{255, 255, 255, static_cast<unsigned char>(light)};
            }
            Device().DrawTextureQuadColored(corners, colours, piece.left, piece.right, piece.bottom, piece.top);
        }
        Additive(false);
        SetAlpha(255);
    }
    for (const auto& square : board.Squares()) {
        // Only idle, unselected, unlit squares below kind 48 are lit as the band reaches them.
        if (square->_kind >= 48 || square->_selected || square->_lit || square->_anim.playing)
            continue;
        const int t = BandValue(ox + square->_posX, oy + square->_posY);
        if (t >= 0 && t <= 35)
            square->StartLight();
    }
    for (std::size_t i = 0; i < field->FramePieces().size(); ++i) {
        const FramePiece& piece = field->FramePieces()[i];
        const int t = BandValue(ox + piece.x, oy + piece.y);
        // A piece counts as passed once its corner enters the band, and it stays passed.
        if (!_passed[i] && t > 0 && t < 35)
            _passed[i] = true;
    }
}

// ---------------------------------------------------------------------------------------------------------

FieldAppearance::FieldAppearance(float speed, float, float, int mode, GameField* field, int direction, float delay)
    : GameEffect("FieldAppearance", speed, field), _direction(direction), _mode(mode), _delay(delay)
{
    // Without a field nothing is flagged or blocked.
    if (!field)
        return;
    FieldLook& look = field->Look();
    if (direction == 1) {
        look.fadeOutRunning = true;
    } else {
        look.fadeInRunning = true;
        // The board comes in from nothing: until the delay is over it stays hidden.
        field->SetAllFades(0, 0.0f);
    }
    // The field stays blocked until the destructor gives it back.
    field->SetBlocked(true, "FieldAppearance::FieldAppearance", GameField::EFFECT_SOURCE);
}

FieldAppearance::~FieldAppearance()
{
    GameField* field = Field();
    if (!field)
        return;
    FieldLook& look = field->Look();
    if (_direction == 1) {
        look.fadeOutRunning = false;
    } else {
        look.fadeInRunning = false;
        // Killed before its end, the board still shows whole.
        if (!_done)
            field->SetAllFades(255, 255.0f);
    }
    // A board whose squares have all landed is given back, so it never stays blocked.
    field->UnblockIfLanded();
}

void FieldAppearance::Update(float seconds)
{
    GameField* field = Field();
    if (IsGone())
        return;
    // The delay counts down first; fading starts only once it is negative.
    _delay -= seconds;
    if (_delay >= 0.0f)
        return;
    _progress += _speed * seconds;
    const GameBoard& board = field->Board();
    // Clamping keeps the loops inside the fade grid even for a bad board size.
    const int cols = std::clamp(board._cols, 0, MAX_BOARD_SIZE), rows = std::clamp(board._rows, 0, MAX_BOARD_SIZE);
    const float p = std::min(_progress, 1.0f);
    // Fading in, base runs 0..510 so the farthest cell (v / c near 1) still reaches 255: at p =
    // 0.5 in mode 2 with 8 columns, column 4 gets 255 - 255 * 4 / 8 = 127.
    const float base = _direction == 0 ? 510.0f * p : 510.0f - 510.0f * p;
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            int v = 0, c = 1;
            switch (_mode) {
            case 1: v = i + j, c = rows + cols; break;
            case 2: v = i, c = cols; break;
            case 3: v = cols - i - 1, c = cols; break;
            // Mode 4 and any other value: the Manhattan distance from the board's middle.
            default: v = std::abs(rows / 2 - j) + std::abs(cols / 2 - i), c = rows + cols; break;
            }
            // max(c, 1) avoids dividing by zero on an empty board.
            field->SetCellFade(i, j, int(std::clamp(base - 255.0f * float(v) / float(std::max(c, 1)), 0.0f, 255.0f)));
        }
    }
    // During a reshuffle the frame pieces keep their fade; only the cells change.
    if (!field->Reshuffling()) {
        const float size = float(board._cellSize);
        const float w = size * float(cols), h = size * float(rows);
        for (std::size_t i = 0; i < field->FramePieces().size(); ++i) {
            const float tx = field->FramePieces()[i].x, ty = field->FramePieces()[i].y;
            float v = 0.0f, c = 1.0f;
            switch (_mode) {
            case 1: v = tx + ty, c = size * float(rows + cols); break;
            case 2: v = tx, c = w; break;
            case 3: v = w - tx, c = w; break;
            default: v = std::fabs(h / 2.0f - ty) + std::fabs(w / 2.0f - tx), c = size * float(rows + cols); break;
            }
            // k = 2p - v / c: at p = 0.5 a piece a quarter of the way along gets 0.75; k is kept
            // at 0 or above, snapped to 1 above 0.98, then eased.
            float k = 2.0f * (_direction == 0 ? p : 1.0f - p) - v / std::max(c, 1.0f);
            k = std::max(k, 0.0f);
            if (k > 0.98f)
                k = 1.0f;
            field->SetPieceFade(i, 255.0f * ease(std::min(k, 1.0f), 0.5f, 1.0f));
        }
    }
    // Once progress reaches 1, IsFinished reports true and the destructor runs its cleanup.
    if (_progress >= 1.0f)
        _done = true;
}
