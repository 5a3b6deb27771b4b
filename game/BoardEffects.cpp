/*
 * Turns the field's requests for visible effects into controllers tied to the `GameField` it was
 * made for. Thrown and cracked squares pass their ownership into destroyer controllers, captions
 * become floating-text controllers, and hints become frames. Particles go to the field's particle
 * starter instead. `Make` builds one for a field, which then reaches these methods through its
 * `FieldEffects` pointer.
 */
#include "game/BoardEffects.h"

#include "game/GameField.h"
#include "game/ScoreText.h"
#include "game/SimpleFrame.h"
#include "render/ResourceManagerImpl.h"
#include "game/SquareDestroyer.h"
#include "gui/ControllerManager.h"

void BoardEffects::FlyAway(std::unique_ptr<Square> square, float vx, float vy, float spin)
{
    // A null square is ignored, so no destroyer is ever built without a square.
    if (!square)
        return;
    AddController(new SquareDestroyerB(std::move(square), vx, vy, kThrowGravity, spin, &_field));
}

void BoardEffects::Crack(std::unique_ptr<Square> square, int dirA, int dirB)
{
    if (!square)
        return;
    AddController(new SquareDestroyerD(std::move(square), &_field, dirA, dirB));
}

void BoardEffects::Particle(const std::string& name, int x, int y)
{
    StartFieldParticles(&_field, name, x, y);
}

void BoardEffects::ScoreText(const std::string& text, int x, int y, int style)
{
    // Style 1 also turns on the caption's boolean option; every style is passed on as it is.
    AddController(new ScoreLevitation(text, x, y, &_field, style == 1, style));
}

void BoardEffects::ComboText(const std::string& name, int x, int y)
{
    // A missing picture is no error: the name itself is shown.
    const std::string picture = name + "Tex";
    // `Find` is asked first so that a missing picture never reaches `GetTexture`. The texture is
    // then requested by the same name with a "#" prefix.
    RectangleTexture* texture =
        g_ResourceManager._textures.Find(picture) ? g_ResourceManager.GetTexture("#" + picture) : nullptr;
    AddController(new ::ComboText(name, x, y, &_field, texture));
}

void BoardEffects::HintFrame(int x, int y, int width, int height, float duration)
{
    AddController(new SimpleFrame(x, y, width, height, &_field, duration));
}

std::unique_ptr<FieldEffects> BoardEffects::Make(GameField& field)
{
    return std::make_unique<BoardEffects>(field);
}
