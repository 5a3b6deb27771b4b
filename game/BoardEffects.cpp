#include "game/BoardEffects.h"

#include "game/SimpleFrame.h"
#include "game/SquareDestroyer.h"
#include "gui/ControllerManager.h"

void BoardEffects::FlyAway(std::unique_ptr<Square> square, float vx, float vy, float spin)
{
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

void BoardEffects::HintFrame(int x, int y, int width, int height, float duration)
{
    AddController(new SimpleFrame(x, y, width, height, &_field, duration));
}

std::unique_ptr<FieldEffects> BoardEffects::Make(GameField& field)
{
    return std::make_unique<BoardEffects>(field);
}
