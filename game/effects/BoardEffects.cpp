/*
 * Turns field events into effects by creating controllers bound to the field (square destroyers,
 * floating text, frames, lightning, contour light, board fades) and passing them to AddController.
 * Squares leaving the board arrive as unique_ptr and are moved into their destroyer, which owns
 * them from then on; a null square adds nothing. Pictures for the combo and "Go" texts are checked
 * by name before they are loaded, and a missing one makes the effect show plain text. Make builds
 * one instance per field and can be installed as the maker of field effects.
 */
#include "game/effects/BoardEffects.h"

#include "game/field/GameField.h"
#include "game/effects/BoardLightEffects.h"
#include "game/field/FieldLook.h"
#include "game/field/LetterText.h"
#include "game/effects/ScoreText.h"
#include "game/effects/SimpleFrame.h"
#include "render/RectangleTexture.h"
#include "render/ResourceManagerImpl.h"
#include "game/effects/SquareDestroyer.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"

void BoardEffects::FlyAway(std::unique_ptr<Square> square, float vx, float vy, float spin)
{
    if (!square)
        return;
    // kThrowGravity is -900 pixels per second squared with y up, so the thrown square arcs back
    // down.
    AddController(new SquareDestroyerB(std::move(square), vx, vy, kThrowGravity, spin, &_field));
}

void BoardEffects::Crack(std::unique_ptr<Square> square, int dirA, int dirB)
{
    if (!square)
        return;
    AddController(new SquareDestroyerD(std::move(square), &_field, dirA, dirB));
}

void BoardEffects::ObjectBreaks(int x, int y, int look)
{
    AddController(new NewObjectDestroyer(&_field, x, y, look));
}

void BoardEffects::Particle(const std::string& name, int x, int y)
{
    StartFieldParticles(&_field, name, x, y);
}

void BoardEffects::ScoreText(const std::string& text, int x, int y, int sizeStep, bool endsSmall)
{
    AddController(new ScoreLevitation(text, x, y, &_field, endsSmall, sizeStep));
}

void BoardEffects::ComboText(const std::string& name, int x, int y)
{
    // A missing picture is no error: the name itself is shown.
    const std::string picture = name + "Tex";
    // Find is checked first so that GetTexture is only asked for textures that exist; "Combo3"
    // looks up "Combo3Tex" and loads "#Combo3Tex".
    RectangleTexture* texture =
        g_ResourceManager._textures.Find(picture) ? g_ResourceManager.GetTexture("#" + picture) : nullptr;
    // The leading :: names the effect class, which this member function of the same name would
    // otherwise hide.
    AddController(new ::ComboText(name, x, y, &_field, texture));
}

void BoardEffects::LevelTitle(const std::string& first, const std::string& second)
{
    const GameBoard& board = _field.Board();
    // The board's middle: with origin 100, 8 columns and 60-pixel cells, x = 100 + 8 * 60 / 2 =
    // 340.
    const int x = board._originX + board._cols * board._cellSize / 2;
    const int y = board._originY + board._rows * board._cellSize / 2;
    AddController(new LetterText(first, x, y + 30, 0, 0, &_field, 0.0f, 0.4f, 2, false, false));
    if (!second.empty())
        AddController(new LetterText(second, x, y - 30, 0, 0, &_field, -0.3f, 0.4f, 2, false, false));
}

void BoardEffects::HintFrame(int x, int y, int width, int height, float duration)
{
    AddController(new SimpleFrame(x, y, width, height, &_field, duration));
}

void BoardEffects::FlyAwayGlowing(std::unique_ptr<Square> square, float vx, float vy, float spin)
{
    if (!square)
        return;
    AddController(new SquareDestroyerC(std::move(square), vx, vy, kThrowGravity, spin, &_field));
}

void BoardEffects::Lightning(int x1, int y1, int x2, int y2, float speed)
{
    AddController(new Flash(x1, y1, x2, y2, speed, &_field));
}

void BoardEffects::ContourLighting(float speed)
{
    AddController(new LevelContourLighting(speed, &_field));
}

void BoardEffects::LockSway(int x, int y)
{
    _field.Look().lockSway.Add(x, y);
}

void BoardEffects::FieldDisappearance(float speed)
{
    // Direction 1 fades out, in mode 4, from the middle.
    AddController(new ::FieldAppearance(speed, 0.0f, 0.0f, 4, &_field, 1, 0.0f));
}

void BoardEffects::GoText(float delay)
{
    constexpr float kSpeed = 0.8f;
    RectangleTexture* picture =
        g_ResourceManager._textures.Find("GoText") ? g_ResourceManager.GetTexture("#GoText") : nullptr;
    // Without a picture the size is 0 and the picture flag below is false, so the word is drawn as
    // letters.
    const int w = picture ? picture->GetWidth() : 0, h = picture ? picture->GetHeight() : 0;
    // A negative start value makes the text wait `delay` seconds before it turns in.
    auto* text = new LetterText("Go", 537, 300, 0, 0, &_field, -delay, kSpeed, picture, w, h, 0.0f, 1.0f,
                                0.0f, 1.0f, 2, picture != nullptr, false);
    text->SetPreset(3);
    AddController(text);
}

void BoardEffects::DebrisAway(int x, int y)
{
    AddController(new MusorDestroyer(float(x), float(y), 0.0f, &_field));
}

void BoardEffects::FieldAppearance(float speed, float start, int mode)
{
    // Direction 0 fades in; `start` is the wait before any cell changes.
    AddController(new ::FieldAppearance(speed, 0.0f, 0.0f, mode, &_field, 0, start));
}

std::unique_ptr<FieldEffects> BoardEffects::Make(GameField& field)
{
    return std::make_unique<BoardEffects>(field);
}
