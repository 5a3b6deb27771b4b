/*
 * Gives the field's effects without animation. Sound and message boxes go straight to the sound
 * system and the system error box. Thrown and cracked squares only release their effects before
 * the `unique_ptr` destroys them.
 */
#include "game/FieldEffects.h"

#include "platform/system/GlProbe.h"
#include "sound/SoundSystemImpl.h"

void FieldEffects::PlaySample(const std::string& id)
{
    g_SoundSystem.PlaySample(id);
}

void FieldEffects::ShowMessageBox(const std::string& caption, const std::string& text)
{
    System::ShowErrorBox(caption, text);
}

void FieldEffects::FlyAway(std::unique_ptr<Square> square, float, float, float)
{
    if (square)
        square->ReleaseEffects();
}

void FieldEffects::Crack(std::unique_ptr<Square> square, int, int)
{
    if (square)
        square->ReleaseEffects();
}
