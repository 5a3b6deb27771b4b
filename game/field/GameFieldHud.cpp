/*
 * Draws the field's display outside the squares themselves: the left panel's slot, titles, amulet
 * and bonus buttons, the stage ornaments on the board frame, hint and tutorial arrows, pointers,
 * the charged amulet's sparks and bolts, and the tooltips and panels drawn over everything. All
 * drawing goes through the one render device, whose matrix stack, vertex colour, alpha and
 * additive blending carry over to every later draw, so routines push and pop matrices in pairs and
 * several save the vertex colour or reset alpha to 255 when they finish. FieldLook holds state
 * that lasts across frames: the shown sun percent, the pointer picture, the light and eye effects,
 * and the bolt-sound flags.
 */
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/MathConstants.h"
#include "foundation/MathHelpers.h"
#include "foundation/Random.h"
#include "game/field/FieldLook.h"
#include "game/field/GameEffect.h"
#include "game/field/FieldSheets.h"
#include "game/field/ShadedStrip.h"
#include "gui/EffectObserver.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/ParticleEffectRunner.h"
#include "gui/TextBlock.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"

using namespace FieldSheets;

namespace {

// Shorthand for the global render device that every drawing call below uses.
Render::RenderDevice& Device()
{
    return Render::g_RenderDevice;
}

// The tooltips' anchor boxes, per stage: where the artefact slot's tooltip points.
constexpr int kArtefactTipAnchors[10][2] = {{230, 200}, {224, 462}, {225, 455}, {148, 449}, {226, 454},
                                            {183, 431}, {203, 413}, {226, 397}, {205, 420}, {240, 417}};

// The frame picture of each stage, whose middle the full amulet magnifies.
const char* const kLensPictures[8] = {"BGWildWestInterfejs", "BGItalyRamka", "BGEnglandRamka", "BGChinaRamka",
                                      "BGVikingiRamka", "BGJapanRamka", "BGOldGreeceInterfejs",
                                      "BGPrehistoricBorder"};

// A framed tooltip of a text resource at an anchor, within bounds; nothing for an empty key or text.
void FramedTip(const std::string& key, int x, int y, float first, int left, int bottom, int right, int top,
               float last)
{
    if (key.empty())
        return;
    FormattedText* text = FindFormattedText(key);
    if (!text)
        return;
    // The tooltip box is 60 pixels wider and 40 taller than its text; first and last are passed
    // unchanged to DrawFramedToolTip.
    DrawFramedToolTip(x, y, text->GetWidth() + 60, text->GetHeight() + 40, first, text, left, bottom, right, top, 0,
                      last);
}

// The tooltip of the square kinds, tested in this order.
std::string SquareTipKey(const Square& square)
{
    // Kind ranges are tested before the square's flags, so a sandstorm, sand or time-bomb square
    // whose kind lies in one of these ranges gets that range's tip instead.
    const int k = square._kind;
    if (k >= 16 && k <= 31)
        return "locked_chip_tip";
    if (k >= 32 && k <= 47)
        return "double_locked_chip_tip";
    if (k >= 48 && k <= 63)
        return "stone_tip";
    // Kinds 64 to 67 map to bonus_1_tip1 through bonus_4_tip1; kind 65, for example, gives
    // bonus_2_tip1.
    if (k >= 64 && k <= 67)
        return "bonus_" + std::to_string(k - 63) + "_tip1";
    if (k >= 256)
        return "artefact_tip";
    if (k >= 176 && k <= 191)
        return "not_falling_locked_chip_tip";
    if (k >= 192 && k <= 207)
        return "not_falling_double_locked_chip_tip";
    if (k >= 224 && k <= 227)
        return "Box_tip";
    if (k >= 228 && k <= 231)
        return "DoubleBox_tip";
    if (square._isSandstorm)
        return "Sandstorm_tip";
    if (square._isSand)
        return "Sand_tip";
    if (square._hasTimeBomb)
        return "TimeBomb_tip";
    if (k == KIND_GARBAGE)
        return "Rollingstone_tip";
    // An empty key, for which FramedTip draws nothing.
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Values the display reads

std::string GameField::LevelTitle() const
{
    // A title set on the field takes precedence; otherwise the look's title is used.
    return _levelTitle.empty() ? Look().levelTitle : _levelTitle;
}

GamePoint GameField::SunCorner() const
{
    // The sun's point is the amulet's middle, so half the base picture's size is subtracted to get
    // its top-left corner; without the texture the corner is the sun's point itself.
    RectangleTexture* base = FieldSheets::Texture("amulet_base");
    const int w = base ? base->GetWidth() : 0, h = base ? base->GetHeight() : 0;
    return GamePoint(_sun.SunX() - w / 2, _sun.SunY() - h / 2);
}

int GameField::MovesLeft() const
{
    // The limit is converted to int before the subtraction; the result is negative once more moves
    // have been made than the limit.
    return int(_movesLimit) - _movesMade;
}

// ---------------------------------------------------------------------------------------------------------
// Left panel: slot, titles, amulet and bonus buttons

void GameField::DrawBackdrop()
{
    // The help view draws its own backdrop and bonus row and never draws the slot.
    if (_helpView) {
        // The help window's own backdrop behind its field, in the window's fade.
        if (RectangleTexture* back = Texture(_backTexture)) {
            SetAlpha(int(_helpFade * 255.0f));
            DrawPicture(back, _backX, _backY);
            SetAlpha(255);
        }
        DrawHelpBonusRow();
        return;
    }
    // The slot picture is drawn 7 pixels left of and 5 above the slot point.
    DrawPicture(Texture(_slotTexture), _slotX - 7, _slotY - 5);
}

void GameField::DrawTitles()
{
    const FieldLook& look = Look();
    _hud.DrawScore();
    if (!_screensaver.ScreensaverMode()) {
        Device().SetFont("Kabel27");
        Device().DrawText(134, 559, LevelTitle(), 1.0f, 2, true);
        Device().SetFont("Kabel18");
        // The look's country title is used only when neither a country title nor a level title is
        // set; with a level title but no country title, the empty country title is drawn.
        Device().DrawText(134, 525, _countryTitle.empty() && _levelTitle.empty() ? look.countryTitle : _countryTitle,
                          1.0f, 2, true);
    } else {
        Device().SetFont("Kabel18");
        const std::string title = LevelTitle();
        // Only the first word is drawn; with no space, find returns npos and substr keeps the
        // whole title.
        Device().DrawText(140, 559, title.substr(0, title.find(' ')), 1.0f, 2, true);
    }
}

void GameField::DrawAmulet()
{
    FieldLook& look = Look();
    RectangleTexture* base = Texture("amulet_base");
    const GamePoint sun = SunCorner();
    DrawPicture(base, sun.x, sun.y);
    const float energy = _sun.SunEnergy();
    // The eased shown energy is capped at the actual energy while the delta is positive, so the
    // rays never show more charge than the sun has.
    float e = ease(_sun.SunEnergyShown(), 0.0f, 0.2f);
    if (_sun.SunEnergyDelta() > 0.0f)
        e = std::clamp(e, 0.0f, energy);
    // The percent is stored in the look because DrawAmuletTip reads it from there.
    look.sunPercent = Round(100.0f * e);
    // At 100 or more the lens is drawn instead of rays; at exactly 99 all 23 rays are drawn at the
    // fixed point 65, 40 instead of the sun corner.
    if (look.sunPercent >= 100) {
        DrawAmuletLens();
    } else if (look.sunPercent == 99) {
        for (int i = 0; i < 23; ++i)
            DrawPicture(Texture("amulet_ray_" + std::to_string(i)), 65, 40);
    } else {
        // With e = 0.5, 23 × 0.5 = 11.5: rays 0 to 10 are drawn in full, and ray 11 is drawn at
        // alpha int(0.5 × 255) = 127.
        const int n = std::clamp(int(23.0f * e), 0, 23);
        const D3DCOLOR saved = Device().VertexColor();
        for (int i = 0; i < n; ++i)
            DrawPicture(Texture("amulet_ray_" + std::to_string(i)), sun.x, sun.y);
        if (n < 23) {
            const float f = 23.0f * e - float(int(23.0f * e));
            // In the help view the partial ray's alpha is also scaled by the window's fade.
            SetAlpha(_helpView ? Round(_helpFade * f * 255.0f) : int(f * 255.0f));
            DrawPicture(Texture("amulet_ray_" + std::to_string(n)), sun.x, sun.y);
        }
        Device().SetVertexColor(saved);
    }
    // The face is active only at full energy, even while the rays show 99 percent.
    DrawPicture(Texture(energy >= 1.0f ? "amulet_face_active" : "amulet_face_inactive"), sun.x, sun.y);
}

void GameField::DrawAmuletLens()
{
    RectangleTexture* base = Texture("amulet_base");
    // The stage is clamped to 1 to 8 so the index into kLensPictures stays in range.
    const int stage = std::clamp(_stage, 1, 8);
    RectangleTexture* frame = Texture(kLensPictures[stage - 1]);
    if (!base || !Bind(frame))
        return;
    // The lens centre is the base picture's middle, shifted by 64, 40.
    const float cx = float(base->GetWidth()) / 2.0f + 64.0f;
    const float cy = float(base->GetHeight()) / 2.0f + 40.0f;
    // k is zero when amuletGlow is 1, which leaves the grid undistorted; a glow of 1.5 pushes
    // points out by up to 10 pixels.
    const float k = (Look().amuletGlow - 1.0f) * 20.0f;
    const auto moved = [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The push is strongest 35 pixels from the centre, where the cosine is 1, and fades to
        // nothing 70 pixels further out; points 105 or more pixels away do not move. Inside 35
        // pixels the push also falls off, to about 0.7 k near the centre.
        const float fall = d - 35.0f < 70.0f ? std::cos((d - 35.0f) / 70.0f * 1.5707950f) : 0.0f;
        const float push = k * fall;
        // The centre point itself stays where it is, so there is no division by zero.
        return d > 0.0f ? D3DXVECTOR3{x + dx / d * push, y + dy / d * push, 0.0f} : D3DXVECTOR3{x, y, 0.0f};
    };
    constexpr int kCells = 8;
    // An 8 by 8 grid of 17.5-pixel cells covers the 140-pixel square round the centre. Texture
    // coordinates come from the undistorted corners over 302 by 600 while the drawn corners move,
    // so the frame picture is sampled where it lies and appears magnified.
    const float x0 = cx - 70.0f, y0 = cy - 70.0f, step = 140.0f / kCells;
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            const float xa = x0 + step * float(i), xb = xa + step;
            const float ya = y0 + step * float(j), yb = ya + step;
            const D3DXVECTOR3 corners[4] = {moved(xa, ya), moved(xb, ya), moved(xa, yb), moved(xb, yb)};
            Device().DrawTextureQuad(corners, xa / 302.0f, xb / 302.0f, ya / 600.0f, yb / 600.0f);
        }
    }
}

void GameField::DrawBonusButtons()
{
    RectangleTexture* sheet = Texture("accumBonuses");
    if (!Bind(sheet))
        return;
    const int c = _board._cellSize;
    const float t = _clock.Now();
    // Only bonuses with a positive count are drawn. State 1 adds a steady additive glow, and state
    // 2 adds a glow that pulses from the moment of arming.
    for (int i = 0; i < 4; ++i) {
        const BonusPanel::BonusButton& button = _bonuses.Button(i);
        if (_bonuses.BonusCount(i) <= 0)
            continue;
        const int x = int(button.x), y = int(button.y);
        // The bonus's number selects a quarter-wide column of the sheet; the glow lies in the
        // bottom quarter, from v 0.75 to 1.
        const float u = float(button.number) * 0.25f;
        const D3DCOLOR saved = Device().VertexColor();
        if (button.state == 1) {
            Additive(true);
            Device().DrawTexture(x - 13, y - 15, 64, 64, u, u + 0.25f, 0.75f, 1.0f);
        } else if (button.state == 2) {
            Additive(true);
            Device().PushMatrix();
            // The added π makes p start at 1 at the arming moment; it then swings up to 255 and
            // back every 2π/5 seconds, so the scale runs from about 1.0 to 1.3.
            const int p = int(127.0f * std::cos(5.0f * (t - _bonuses.ArmTime()) + kPi) + 128.0f);
            Translate(button.x + 19.0f, button.y + 17.0f);
            const float s = 1.0f + 0.3f * float(p) / 256.0f;
            Device().Scale(s, s, 1.0f);
            Device().DrawTexture(-32, -32, 64, 64, u, u + 0.25f, 0.75f, 1.0f);
            Device().PopMatrix();
        }
        Additive(false);
        Device().SetVertexColor(saved);
        // The icon is chip frame 12 plus the bonus number; its texture span is one cell over a
        // 256-wide sheet.
        const Corner corner = ChipFrame(12 + button.number);
        Device().DrawTexture(x - 2, y - 2, 40, 40, corner.u, corner.u + float(c) / 256.0f, corner.v,
                             corner.v + float(c) / 256.0f);
    }
}

void GameField::DrawBonusCounts()
{
    // Vertical offsets of each button's count text, one per button.
    static constexpr int kDrop[4] = {-35, -35, -32, -33};
    const int c = _board._cellSize;
    Device().SetFont("Kabel15");
    for (int i = 0; i < 4; ++i) {
        const int n = _bonuses.BonusCount(i);
        if (n <= 0)
            continue;
        const BonusPanel::BonusButton& button = _bonuses.Button(i);
        Device().DrawText(int(button.x) - 22 + c, int(button.y) + kDrop[i] + c / 2, "x" + std::to_string(n), 1.0f,
                          2, true);
    }
}

void GameField::DrawHelpBonusRow()
{
    // The factors are in units of 50 pixels from 530: button 0 sits at 590, button 1 at 630,
    // button 2 at 540 and button 3 at 680.
    static constexpr float kPlaces[4] = {1.2f, 2.0f, 0.2f, 3.0f};
    SetAlpha(int(_helpFade * 255.0f));
    if (!Bind(Texture("squares_texture")))
        return;
    const float t = _clock.Now();
    for (int i = 0; i < 4; ++i) {
        const int k = _bonuses.Button(i).number;
        Device().PushMatrix();
        Translate(530.0f + 50.0f * kPlaces[i], 540.0f);
        Device().PushMatrix();
        // A product of two sines, so the glow's scale stays within 1 ± 0.15.
        const float s = 1.0f + 0.15f * std::sin(2.0f * float(i) + 2.0f + 0.1f * t) * std::sin(3.0f * t + float(i));
        Device().Scale(s, s, 1.0f);
        Additive(true);
        Device().DrawTexture(-32, -32, 64, 64, float(k) * 0.25f, float(k) * 0.25f + 0.25f, 0.75f, 1.0f);
        Additive(false);
        Device().PopMatrix();
        // The frame is drawn after the inner matrix is popped, so only the glow is scaled.
        DrawFrame(ChipFrame(12 + k), _board._cellSize);
        Device().PopMatrix();
    }
    SetAlpha(255);
}

// ---------------------------------------------------------------------------------------------------------
// The frame around the board

namespace {

// Where an ornament's pictures lie on its stage's sheet, where they are drawn and how its rope bends.
struct OrnamentShape {
    struct Rect {
        int x, y, w, h;
    };
    // stiff is the single picture for ornaments of type 1; upper and lower are where the top and
    // the rope are drawn.
    Rect stiff{}, upper{}, lower{};
    // The columns of the stiff picture and of the hanging one.
    float su0 = 0, su1 = 0, ru0 = 0, ru1 = 0;
    // The v values are sheet rows: s for the stiff picture, u for the top and l for the rope; bend
    // is given to the rope's SetHeight.
    float sv0 = 0, sv1 = 0, uv0 = 0, uv1 = 0, lv0 = 0, lv1 = 0, bend = 0;
};

// Stages 1, 4 and 6 have layouts of their own; any other stage, which DrawOrnaments restricts to
// 8, uses the default, whose bend follows the angle instead of the angular speed.
OrnamentShape ShapeOf(int stage, const Ornament& ornament)
{
    const bool variant = ornament.variant;
    const float a = ornament.angle;
    const float v = ornament.angularSpeed;
    OrnamentShape shape;
    float u0 = 0, u1 = 0;
    switch (stage) {
    case 1:
        shape.stiff = {0, -40, 40, 80}, shape.upper = {0, 0, 40, 40}, shape.lower = {0, -40, 40, 40};
        shape.sv0 = 0.53125f, shape.sv1 = 0.84375f, shape.uv0 = 0.6875f, shape.uv1 = 0.84375f;
        shape.lv0 = 0.53125f, shape.lv1 = 0.6875f;
        // Stage 1 ropes bend only while the angular speed is negative, and the non-variant bends
        // 1.2 times as far.
        shape.bend = v < 0.0f ? (variant ? v : 1.2f * v) : 0.0f;
        break;
    case 4:
        shape.stiff = {variant ? 5 : -3, -40, 45, 80}, shape.upper = {-3, 3, 45, 37}, shape.lower = {-3, -37, 45, 43};
        u0 = 0.380859f, u1 = 0.46875f;
        shape.sv0 = 0.0625f, shape.sv1 = 0.375f, shape.uv0 = 0.23046875f, shape.uv1 = 0.375f;
        shape.lv0 = 0.0625f, shape.lv1 = 0.23046875f;
        shape.bend = -1.3f * v;
        break;
    case 6:
        shape.stiff = {0, -40, 40, 80}, shape.upper = {0, -10, 40, 50}, shape.lower = {0, -40, 40, 30};
        u0 = variant ? 0.390625f : 0.46875f, u1 = variant ? 0.46875f : 0.546875f;
        shape.sv0 = 0.21875f, shape.sv1 = 0.53125f, shape.uv0 = 0.3359375f, shape.uv1 = 0.53125f;
        shape.lv0 = 0.21875f, shape.lv1 = 0.3359375f;
        shape.bend = -1.5f * v;
        break;
    default:
        shape.stiff = {0, -40, 40, 80}, shape.upper = {0, 11, 40, 29}, shape.lower = {0, -40, 40, 51};
        u0 = variant ? 0.78125f : 0.703125f, u1 = variant ? 0.859375f : 0.78125f;
        shape.sv0 = 0.21875f, shape.sv1 = 0.53125f, shape.uv0 = 0.41796875f, shape.uv1 = 0.53125f;
        shape.lv0 = 0.21875f, shape.lv1 = 0.41796875f;
        shape.bend = a;
        break;
    }
    // In every stage but the first, the stiff and hanging pictures share the same column.
    shape.su0 = u0, shape.su1 = u1, shape.ru0 = u0, shape.ru1 = u1;
    // The first stage's sheet keeps the stiff and the hanging pictures in columns of their own.
    if (stage == 1) {
        shape.su0 = variant ? 0.78125f : 0.703125f, shape.su1 = variant ? 0.859375f : 0.78125f;
        shape.ru0 = variant ? 0.625f : 0.546875f, shape.ru1 = variant ? 0.703125f : 0.625f;
    }
    return shape;
}

} // namespace

void GameField::DrawOrnaments()
{
    const int stage = _stage;
    // Only stages 1, 4, 6 and 8 have ornaments; their sheet is named scope_tex followed by the
    // stage number.
    if (stage != 1 && stage != 4 && stage != 6 && stage != 8)
        return;
    RectangleTexture* sheet = Texture("scope_tex" + std::to_string(stage));
    if (!Bind(sheet))
        return;
    const float fa = std::clamp(_fieldAlpha, 0.0f, 1.0f);
    for (const Ornament& ornament : _ornaments) {
        float source = 255.0f;
        // An ornament tied to a valid frame piece takes that piece's alpha; others use 255. In
        // both cases the alpha is scaled by the field's alpha.
        if (ornament.alphaPiece >= 0 && ornament.alphaPiece < int(_framePieces.size())) {
            source = _framePieces[std::size_t(ornament.alphaPiece)].alpha;
            SetAlpha(Round(source * fa));
        }
        DrawOrnament(ornament, sheet, source * fa / 255.0f);
    }
    // The alpha is left at the field's alpha, not at 255.
    SetAlpha(Round(fa * 255.0f));
}

// One ornament at its anchor, turned by its angle: a stiff picture, or a top with a rope that bends.
void GameField::DrawOrnament(const Ornament& ornament, RectangleTexture* sheet, float alpha)
{
    const int stage = _stage;
    const float a = ornament.angle;
    const float rad = a * kPi / 180.0f;
    Device().PushMatrix();
    Translate(float(ornament.anchorX), float(ornament.anchorY));
    if (stage == 4)
        Translate(ornament.variant ? 5.0f : -5.0f, -3.0f);
    // This offset makes the turn pivot about the ornament's point 20, 20 instead of its anchor: at
    // a = 90, with cos 0 and sin 1, the shift is 40, 0.
    Translate(20.0f - 20.0f * std::cos(rad) + 20.0f * std::sin(rad), 20.0f - 20.0f * std::cos(rad) - 20.0f * std::sin(rad));
    // Stage 8 turns its top and rope separately further down, so the whole ornament is not turned
    // here.
    if (stage != 8)
        Rotate(a);
    const OrnamentShape shape = ShapeOf(stage, ornament);
    // A type-1 ornament is one stiff picture, and nothing more is drawn for it.
    if (ornament.type == 1) {
        const OrnamentShape::Rect& stiff = shape.stiff;
        Device().DrawTextureOriented(stiff.x, stiff.y, stiff.w, stiff.h, shape.su0, shape.su1, shape.sv0, shape.sv1, 0);
        Device().PopMatrix();
        return;
    }
    ShadedStrip top;
    // The top is a single strip; the rope is split into 5 so that its height can bend it.
    top.Setup(sheet, shape.ru0, shape.ru1, shape.uv0, shape.uv1, shape.upper.x, shape.upper.y, shape.upper.w,
              shape.upper.h, 1, false);
    top.SetAlpha(alpha);
    ShadedStrip rope;
    rope.Setup(sheet, shape.ru0, shape.ru1, shape.lv0, shape.lv1, shape.lower.x, shape.lower.y, shape.lower.w,
               shape.lower.h, 5, false);
    rope.SetAlpha(alpha);
    rope.SetHeight(shape.bend);
    if (stage == 8) {
        // The last stage's ornaments stand upright; their top and rope turn each on its own.
        Device().PushMatrix();
        Rotate(a);
        top.Draw();
        Device().PopMatrix();
        // chord equals 2 × 13 × sin(a/2), the distance a point 13 pixels from the pivot moves when
        // turned by a; shifting the rope along it keeps the rope joined to the turned top. At a =
        // 60 the chord is 13.
        const float chord = 13.0f * std::sqrt(2.0f * (1.0f - std::cos(rad)));
        Device().PushMatrix();
        Translate(chord * std::sin(rad / 2.0f), chord * std::cos(rad / 2.0f));
        Rotate(a);
        rope.Draw();
        Device().PopMatrix();
    } else {
        top.Draw();
        rope.Draw();
    }
    Device().PopMatrix();
}

// ---------------------------------------------------------------------------------------------------------
// Over the board: arrows, pieces, pointers, the amulet's light

void GameField::DrawHintArrows(int px, int py)
{
    if (!Bind(Texture("ARROW_SMALL")))
        return;
    const float t = _clock.Now();
    const D3DCOLOR saved = Device().VertexColor();
    // One arrow per two drop steps, plus one: a TipDropStep of 4 gives 3 arrows, stacked 40 pixels
    // apart.
    const int n = _tutor->TipDropStep() / 2 + 1;
    for (int i = 0; i < n; ++i) {
        Device().PushMatrix();
        const float p = 5.0f * t + 0.7853975f;
        const float fi = float(i);
        // e squashes each arrow, widening it by up to 0.08 while flattening it by 0.9 times as
        // much, and the phase lag makes each arrow trail the one before it.
        const float e = std::fabs(0.08f * std::sin(p - fi / 5.0f));
        Translate(float(px), float(py) - 40.0f * fi + std::fabs(2.5f * std::sin(5.0f * t - fi / 5.0f)) + 22.0f);
        Device().Scale(1.1f + e, 1.0f - 0.9f * e, 1.0f);
        Device().SetVertexColor(saved);
        Device().DrawTexture(-20, -4, 40, 40, 0.0f, 0.625f, 0.375f, 1.0f);
        Additive(true);
        // The additive glow shows only while 192 − |192 sin| exceeds 127, that is while |sin| is
        // below about 0.34; otherwise its alpha is 0.
        const int glow = 192 - int(std::fabs(192.0f * std::sin(p - fi / 2.0f)));
        SetAlpha(glow > 127 ? glow : 0);
        Device().DrawTexture(-20, -4, 40, 40, 0.0f, 0.625f, 0.375f, 1.0f);
        Additive(false);
        SetAlpha(255);
        Device().PopMatrix();
    }
}

void GameField::DrawTutorialArrow(RectangleTexture* texture, int x, int y, float angle)
{
    SetAlpha(255);
    if (!Bind(texture))
        return;
    const float t = _clock.Now();
    const float b = std::fabs(0.1f * std::sin(7.5f * t + 0.7853975f));
    Device().PushMatrix();
    Translate(float(x), float(y));
    Rotate(angle);
    // The hop is applied after Rotate, so the arrow bounces up to 8 pixels along its own
    // direction.
    Translate(0.0f, std::fabs(8.0f * std::sin(7.5f * t)) - 10.0f);
    Device().Scale(1.1f + b, 1.0f - 0.9f * b, 1.0f);
    const int w = texture->GetWidth(), h = texture->GetHeight();
    Device().DrawTexture(-w / 2, 0, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
    Device().PopMatrix();
}

void GameField::DrawCollectedPieces()
{
    // While pieces are being collected, nothing is drawn here.
    if (_collecting)
        return;
    const int index = _artefactIndex;
    if (index < 0 || index >= int(g_Artefacts.size()))
        return;
    Artefact& artefact = g_Artefacts[std::size_t(index)];
    // On a bonus level whose ninth artefact has a full picture, the pieces are drawn at half size:
    // translating by a quarter of the picture and drawing at minus half of it, scaled by 0.5, puts
    // their corner back on the slot point.
    if (g_GameInfo.GetPlayBonusLevel() && g_Artefacts.size() > 8 && g_Artefacts[8].getFullTexture()) {
        RectangleTexture* picture = g_Artefacts[8].getFullTexture();
        const int w = picture->GetWidth(), h = picture->GetHeight();
        Device().PushMatrix();
        Translate(float(_slotX + w / 4), float(_slotY + h / 4));
        Device().ScaleUniform(0.5f);
        for (int id : _artefactIds)
            artefact.DrawElement(id, GamePoint(-(w / 2), -(h / 2)));
        Device().PopMatrix();
        return;
    }
    for (int id : _artefactIds)
        artefact.DrawElement(id, GamePoint(_slotX, _slotY));
}

void GameField::DrawPointers()
{
    const FieldLook& look = Look();
    // Demo pointer coordinates are board-relative, so the board origin is added to them.
    if (_helpView) {
        if (Bind(PointerTexture()))
            Device().DrawTexture(_demoPointerX + _board._originX, _demoPointerY + _board._originY - 64, 64, 64, 0.0f,
                                 1.0f, 0.0f, 1.0f);
        SetAlpha(255);
    }
    if (_screensaver.ScreensaverMode()) {
        const FloatPoint pointer = _screensaver.DemoPointer();
        if (Bind(PointerTexture()))
            Device().DrawTexture(int(pointer.x), int(pointer.y) - 45, 45, 45, 0.0f, 0.703125f, 0.0f, 0.703125f);
        SetAlpha(255);
    }
    // The tutorial arrow is drawn only outside the help view, when the tutor shows its pointer
    // with style false.
    if (!_helpView && _tutor->TipPointerShown() && !_tutor->TipPointerStyle())
        DrawTutorialArrow(Texture("ARROW"), _tutor->TipX(), _tutor->TipY(), 0.0f);
    if (_screensaver.ScreensaverMode()) {
        Device().BindTexture(nullptr, 0, 0);
        // The whole screen is darkened by the screensaver's cover alpha before the caption is
        // drawn.
        SetColour(0, 0, 0, int(_screensaver.ScreensaverCoverAlpha()));
        Device().DrawQuad(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
        SetAlpha(255);
        // The caption's frame: 18 x 2 tiles of 40 pixels from a 3 x 3 tile picture.
        if (RectangleTexture* frame = Texture("CaptionFrame"); Bind(frame)) {
            const float w = float(frame->GetWidth()), h = float(frame->GetHeight());
            for (int k = 0; k < 18; ++k)
                for (int l = 0; l < 2; ++l) {
                    // The first tile column samples the picture's left column, the last its right
                    // column at 80/w, and the rest its middle; the top tile row samples v 0 and
                    // the bottom row 80/h, so the picture's middle row is never used.
                    const float u = k == 0 ? 0.0f : (k == 17 ? 80.0f / w : 40.0f / w);
                    const float v = l == 0 ? 0.0f : 80.0f / h;
                    Device().DrawTextureOriented(40 + 40 * k, 10 + 40 * l, 40, 40, u, u + 40.0f / w, v, v + 40.0f / h, 0);
                }
        }
        Device().BindTexture(nullptr, 0, 0);
        SetColour(0, 0, 0, 128);
        Device().DrawQuad(10, 20, 780, 110);
        SetAlpha(255);
        if (FormattedText* caption = FindFormattedText(look.screensaverCaption))
            caption->Draw(400, 110, 2);
    }
}

RectangleTexture* GameField::PointerTexture()
{
    // The pointer picture is loaded on first use and then kept in the look.
    FieldLook& look = Look();
    if (!look.pointerPicture)
        look.pointerPicture.reset(g_ResourceManager.GetTexture("textures/cur_normal.png"));
    return look.pointerPicture.get();
}

void GameField::StopSunGlow()
{
    // Without a look there are no effects to stop.
    if (!_look)
        return;
    StopFieldParticles(_look->mapLight);
    StopFieldParticles(_look->amuletEyes);
}

void GameField::DrawAmuletLight()
{
    FieldLook& look = Look();
    // When the sun is not ready or the active player's levelNotComp flag is false, the glow
    // effects are stopped and nothing is drawn.
    if (!_sun.SunReady() || !g_GameInfo.getActivePlayer().levelNotComp) {
        StopSunGlow();
        return;
    }
    // The light effect is created again whenever it is no longer live.
    if (!g_EffectObserver.Live(look.mapLight))
        look.mapLight = AddEffect("MapLight");
    RectangleTexture* face = Texture("amulet_face_active");
    RectangleTexture* base = Texture("amulet_base");
    if (face)
        DrawAmuletFace(*face, look.amuletAppear);
    const int within = DrawAmuletSparks(look, base);
    SoundAmuletBolts(look, within);
    // The eyes effect is created only when none is live, at a fixed point.
    if (!g_EffectObserver.Live(look.amuletEyes)) {
        IEffect* eyes = AddEffect("match3_amulet_eyes");
        if (eyes)
            eyes->SetPosition(134.0f, 114.0f);
        look.amuletEyes = eyes;
    }
    SetAlpha(255);
}

// The charged amulet's face shrinks into place from ten times its size in its first 0.3 seconds.
void GameField::DrawAmuletFace(RectangleTexture& face, float appear)
{
    // At appear 0.15, a is 0.5 and the scale is 5.5; the translation keeps the face's centre at 65
    // + w/2, 40 + h/2 at every scale until it reaches 1 at 0.3 seconds.
    const float a = std::clamp(appear / 0.3f, 0.0f, 1.0f);
    const float s = 10.0f - 9.0f * a;
    SetAlpha(int(255.0f * a));
    Device().PushMatrix();
    Translate(65.0f - (s - 1.0f) * float(face.GetWidth()) / 2.0f,
              40.0f - (s - 1.0f) * float(face.GetHeight()) / 2.0f);
    Device().ScaleUniform(s);
    DrawPicture(&face, 0, 0);
    Device().PopMatrix();
    SetAlpha(255);
}

// Ten sparks wander round the amulet's rim: one draws the light, and a chain of up to three bolts jumps
// from the middle to the sparks within reach. Returns how many were within reach.
int GameField::DrawAmuletSparks(FieldLook& look, RectangleTexture* base)
{
    const float t = _clock.Now();
    // m is the clock modulo 180 seconds, which keeps the sine arguments bounded; the sparks' paths
    // repeat every 180 seconds.
    const float m = t - 180.0f * float(int(t / 180.0f));
    const float wb = base ? float(base->GetWidth()) : 100.0f;
    const float hb = base ? float(base->GetHeight()) : 100.0f;
    const float radius = hb / 2.0f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const float fi = float(i);
        const float theta = (std::sin(5.0f * fi + 2.0f + 0.003f * m) + std::sin(3.0f * fi + 0.022f * m)) * m + 2.0f * fi;
        // The sparks circle 5 pixels inside a circle whose radius is half the base's height,
        // measured from the amulet's corner.
        px[i] = float(SunCorner().x) + radius + (radius - 5.0f) * std::cos(theta);
        py[i] = float(SunCorner().y) + radius + (radius - 5.0f) * std::sin(theta);
    }
    // Each frame one of the ten sparks is picked at random; the light effect and the glow picture
    // follow it.
    const int r = int(float(GameRand()) / 32767.0f * 9.999f);
    if (IEffect* light = g_EffectObserver.Live(look.mapLight))
        light->SetPosition(px[r], py[r]);
    Additive(true);
    if (Bind(Texture("light")))
        Device().DrawTexture(int(px[r]) - 16, int(py[r]) - 16, 32, 32, 0.0f, 1.0f, 0.0f, 1.0f);
    // The product of the two sines stays within ±1, so the reach swings between 15 and 65 pixels.
    const float reach = std::sin(1.5f * m + 2.0f) * 25.0f * std::sin(m) + 40.0f;
    // The chain starts at the base's middle shifted by 65, 34 and then moves to each spark it
    // reaches.
    float ax = wb / 2.0f + 65.0f, ay = hb / 2.0f + 34.0f;
    int within = 0, chain = 0;
    for (int i = 0; i < 10; ++i) {
        const float dx = px[i] - ax, dy = py[i] - ay;
        if (std::sqrt(dx * dx + dy * dy) >= reach)
            continue;
        ++within;
        // Each spark within reach has a 90 percent chance of a bolt, up to three in all; each bolt
        // starts where the previous one ended.
        if (int(float(GameRand()) / 32767.0f * 99.999f) < 90 && chain < 3) {
            DrawLightBolt(ax, ay, px[i], py[i]);
            ax = px[i], ay = py[i];
            ++chain;
        }
    }
    Additive(false);
    return within;
}

// "SunWonder" sounds once as the first spark comes within reach and once more as the third does; both
// sound again after the sparks went out of reach.
void GameField::SoundAmuletBolts(FieldLook& look, int within)
{
    if (within > 0 && !look.boltSoundOne) {
        _effects->PlaySample("SunWonder");
        look.boltSoundOne = true;
    }
    // If within goes 0, 1, 3, 2, 3, 0, the sound plays at 1 and at the first 3, the flag for three
    // is cleared at 2, the sound plays again at the second 3, and both flags are cleared at 0.
    if (within >= 3 && !look.boltSoundThree) {
        _effects->PlaySample("SunWonder");
        look.boltSoundThree = true;
    } else if (within == 1 || within == 2) {
        look.boltSoundThree = false;
    } else if (within == 0) {
        look.boltSoundOne = look.boltSoundThree = false;
    }
}

void GameField::DrawLightBolt(float x0, float y0, float x1, float y1)
{
    if (!Bind(Texture("flash")))
        return;
    const float t = _clock.Now();
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The angle is the atan of the slope, corrected by π when dx is negative; a vertical bolt,
    // with dx zero, takes ±π/2 directly.
    float angle = dx != 0.0f ? std::atan(dy / dx) : (dy >= 0.0f ? kPi / 2.0f : -kPi / 2.0f);
    if (dx < 0.0f)
        angle += kPi;
    Additive(true);
    Device().PushMatrix();
    Translate(x0, y0);
    Rotate(angle * 180.0f / kPi);
    // Each colour channel cycles at its own rate, so the bolt's tint keeps changing.
    SetColour(int(64.0f * std::sin(2.0f * t) + 191.0f), int(64.0f * std::sin(1.5f * t + 1.0f) + 128.0f),
              int(64.0f * std::sin(2.3f * t + 3.0f) + 128.0f), 255);
    // u scrolls at 45 texture lengths per second, keeping only the fraction. The first piece runs
    // from u to the texture's end over up to (1 − u) × 128 pixels, and later pieces start at 0.
    // With a length of 200 and u = 0.25, the pieces are 96 and 104 pixels long.
    float u = 45.0f * t - float(int(45.0f * t));
    float pos = 0.0f;
    while (pos < length) {
        const float span = std::min((1.0f - u) * 128.0f, length - pos);
        const bool last = pos + span >= length;
        // Every piece is 16 pixels wide where it starts; pieces before the last widen to 44 at
        // their far end, while the last one stays 16 wide.
        const float h0 = last ? 16.0f : 16.0f, h1 = last ? 16.0f : 44.0f;
        const D3DXVECTOR3 corners[4] = {
            {pos, -h0 / 2.0f, 0.0f}, {pos + span, -h1 / 2.0f, 0.0f}, {pos, h0 / 2.0f, 0.0f}, {pos + span, h1 / 2.0f, 0.0f}};
        Device().DrawTextureQuad(corners, u, u + span / 128.0f, 0.0f, 1.0f);
        pos += span;
        u = 0.0f;
        // A piece of zero length ends the loop, since pos would no longer advance.
        if (span <= 0.0f)
            break;
    }
    Device().PopMatrix();
    Additive(false);
    SetAlpha(255);
}

// ---------------------------------------------------------------------------------------------------------
// Texts and panels over everything

void GameField::DrawAmuletTip()
{
    const FieldLook& look = Look();
    // The tip is hidden in the help view, in screensaver mode, while an armed bonus's icon is
    // shown, when the sun shows no tooltip, and when bonuses are disabled.
    if (_helpView || _screensaver.ScreensaverMode() || !_bonuses.ArmedIcon().empty() || !_sun.SunTooltip() || !_bonusesEnabled)
        return;
    FormattedText* text = FindFormattedText("TipAmulet");
    if (!text)
        return;
    // The sun variable becomes, for example, "73% " followed by the text of the charged resource;
    // it is substituted before the tooltip is drawn.
    g_TextVariables["sun"] = std::to_string(look.sunPercent) + "% " + GetTextResource("charged");
    text->SubstituteVariables();
    DrawFramedToolTip(134, 150, text->GetWidth() + 50, 60, 0.0f, text, 0, 0, kVirtualScreenWidth, kVirtualScreenHeight, 0, 0.3f);
}

void GameField::DrawEditorText()
{
    if (!g_GameInfo.editor)
        return;
    char text[64];
    // The editor's stage and level are shown counting from one.
    std::snprintf(text, sizeof(text), "Stage: %i, level: %i", g_GameInfo.getLastEditedStage() + 1,
                  g_GameInfo.getLastEditedLevel() + 1);
    Device().SetFont("arial");
    Device().DrawText(30, 500, text, 1.0f, 0, false);
}

void GameField::ShowBeatBonus()
{
    // The panel slides in from above the screen into a strip at the top.
    const int y = int(_challengePanelY);
    // The clip limits the panel to the strip 325 by 38 at 286, 560, so the panel is visible only
    // while _challengePanelY brings it into that strip.
    Device().PushClipRect(286, 560, 325, 38);
    DrawToolTipFrame(286, y, 300, 40);
    SetAlpha(255);
    DrawPicture(Texture("StarEmpty"), 280, y - 2);
    if (_challengeStarShown)
        DrawPicture(Texture("score_star"), 280, y - 2);
    // Challenge mode 1 is beat-the-time; any other mode uses the moves captions.
    const bool beatTime = _challengeMode == 1;
    const std::string caption = beatTime ? (_bonusesEnabled ? "BeatTimeBonus" : "BeatTimeNoBonus")
                                         : (_bonusesEnabled ? "BeatMovesBonus" : "BeatMovesNoBonus");
    Device().SetFont("Europe13");
    Device().DrawText(442, y + 16, GetTextResource(caption), 1.0f, 2, true);
    Device().PopClipRect();
}

GamePoint GameField::ScoreStarPoint() const
{
    // a runs from 0 to π/2 as the timer goes from 0 to 1.5. At 0 the star is at 280, 558; at 1.5
    // it is at 260, −42.
    const float a = _starTailTimer * kPi / 2.0f / 1.5f;
    return GamePoint{280 + int(-20.0f * std::sin(a)), 558 - (int(-600.0f * std::cos(a)) + 600)};
}

IEffect* GameField::LiveStarTail()
{
    // The stored handle is cleared once the tail effect no longer exists.
    IEffect* tail = GetEffects()->Find(_starTail);
    if (!tail)
        _starTail = nullptr;
    return tail;
}

// The star of a lost challenge falls off the panel, spinning.
void GameField::DrawScoreStar()
{
    // A timer at or below −1 means no star is falling.
    if (_starTailTimer <= -1.0f)
        return;
    RectangleTexture* star = Texture("score_star");
    if (!star)
        return;
    const float a = _starTailTimer * kPi / 2.0f / 1.5f;
    const GamePoint point = ScoreStarPoint();
    const int w = star->GetWidth(), h = star->GetHeight();
    if (IEffect* tail = LiveStarTail())
        tail->SetPosition(float(point.x + w / 2 - _position.x), float(point.y + h / 2 - _position.y));
    SetAlpha(255);
    Device().PushMatrix();
    Translate(float(point.x + w / 2), float(point.y + h / 2));
    // The star spins by −500 cos a degrees, so it turns through 500 degrees over the fall.
    Rotate(-500.0f * std::cos(a));
    DrawPicture(star, -w / 2, -h / 2);
    Device().PopMatrix();
}

void GameField::DrawClosedBonusPanel()
{
    // f is how far the shutter has opened: at 0 the upper part is drawn at its full height ending
    // at 212, and at 1 it has no height.
    const float f = std::clamp(_shutterPosition, 0.0f, 1.0f);
    if (RectangleTexture* up = Texture("CloseBonusUp"); Bind(up)) {
        const int h = up->GetHeight();
        // The upper part's v runs from 0 to 1 − f, so the picture is cropped rather than squeezed.
        Device().DrawTexture(6, int(212.0f - (1.0f - f) * float(h)), up->GetWidth(), int((1.0f - f) * float(h)),
                             0.0f, 1.0f, 0.0f, 1.0f - f);
    }
    // The lower part keeps its size, and its y moves from 0 to minus its height as f goes to 1.
    if (RectangleTexture* down = Texture("CloseBonusDown"); Bind(down))
        Device().DrawTexture(6, int(-float(down->GetHeight()) * f), down->GetWidth(), down->GetHeight(), 0.0f,
                             1.0f, 0.0f, 1.0f);
    DrawPicture(Texture("CloseBonusCap"), 0, 0);
}

void GameField::DrawArmedBonus()
{
    const GamePoint mouse = Core::GetGuiHost().GetMousePoint();
    const bool custom = g_GameInfo.getCustomCursor();
    if (!_screensaver.ScreensaverMode() && !_bonuses.ArmedIcon().empty()) {
        if (FormattedText* tip = FindFormattedText(_bonuses.ArmedIcon())) {
            Device().SetFont("Europe13");
            // Without the custom cursor, the tip moves 32 pixels left and 11 further on y. It is
            // then kept so its right edge stays within 795, x within the screen, and y between
            // half its height and 550.
            int x = mouse.x + 40 - (custom ? 0 : 32);
            x = std::clamp(std::min(x, 795 - tip->GetWidth()), 0, kVirtualScreenWidth);
            int y = mouse.y - 35 + (custom ? 0 : 11);
            y = std::clamp(std::max(y, tip->GetHeight() / 2), 0, 550);
            SetAlpha(int(_bonuses.ArmedIconAlpha()));
            tip->Draw(x, y, 0);
            SetAlpha(255);
        }
    }
    SetAlpha(Round(std::clamp(_fieldAlpha, 0.0f, 1.0f) * 255.0f));
    // Only bonuses 0 to 3 have icons; kIcons maps each one to its chip frame.
    if (_bonuses.ArmedBonus() < 0 || _bonuses.ArmedBonus() > 3)
        return;
    const int off = custom ? 15 : 10;
    const int x = std::clamp(mouse.x + off, off, 780 - off);
    const int y = std::min(mouse.y - (custom ? 0 : 10), 530);
    static constexpr int kIcons[4] = {12, 15, 14, 13};
    if (!Bind(Texture("squares_texture")))
        return;
    const Corner corner = ChipFrame(kIcons[_bonuses.ArmedBonus()]);
    // The texture span 0.15625 equals 40/256.
    Device().DrawTexture(x, y, 20, 20, corner.u, corner.u + 0.15625f, corner.v, corner.v + 0.15625f);
}

void GameField::DrawToolTips()
{
    // No tooltips are drawn while a message is shown.
    if (_isShowMessage)
        return;
    if (_squareTipShown) {
        const GamePoint mouse = Core::GetGuiHost().GetMousePoint();
        int x = -1, y = -1;
        // The square's tip points 20 pixels into the square's drawn position, bounded by 280 to
        // 780 across and 40 to 540 up and down.
        if (_board.CellFromPoint(mouse.x, mouse.y, x, y)) {
            if (const Square* square = _board.GetSquare(x, y)) {
                FramedTip(SquareTipKey(*square), int(float(_board._originX) + square->_posX + 20.0f),
                          int(float(_board._originY) + square->_posY + 20.0f), _squareTipPop, 280, 40, 780, 540,
                          1.25f);
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!_bonuses.BonusHover(i))
            continue;
        const BonusPanel::BonusButton& button = _bonuses.Button(i);
        // Button tips use the second tip text; the third button's lower bound is its own y instead
        // of 0.
        FramedTip("bonus_" + std::to_string(i + 1) + "_tip2", int(button.x + 20.0f), int(button.y + 20.0f), 0.0f, 0,
                  i == 2 ? int(button.y) : 0, kVirtualScreenWidth, kVirtualScreenHeight, 1.25f);
    }
    if (_infoPanelHover) {
        // Both stages are clamped to 0 to 9 to index the ten anchors: x comes from the field's
        // stage row, while y and the left bound (x − 50) come from the player's stage row.
        const int stage = std::clamp(_stage, 0, 9);
        const int playerStage = std::clamp(g_GameInfo.getActivePlayer().stage, 0, 9);
        const std::string key =
            g_GameInfo.GetPlayBonusLevel() ? "TipArtefactBonus" : "TipArtefact" + std::to_string(_stage);
        FramedTip(key, kArtefactTipAnchors[stage][0], kArtefactTipAnchors[playerStage][1], 0.0f,
                  kArtefactTipAnchors[playerStage][0] - 50, 0, kVirtualScreenWidth, kVirtualScreenHeight, 1.25f);
    }
}
