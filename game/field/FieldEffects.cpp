/*
 * Gives a field its quiet default effects: sounds and music go to the global sound system, squares
 * leaving the board release their effects at once, and sun energy, bonuses and artefact pieces
 * arrive on the field immediately. Running game effects sit in a list they join and leave
 * themselves, and are drawn layer by layer.
 */
#include "game/field/FieldEffects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/field/GameEffect.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "profile/GameInfo.h"
#include "platform/system/GlProbe.h"
#include "render/RenderDevice.h"
#include "sound/SoundSystemImpl.h"

FieldEffects::Maker FieldEffects::s_maker = nullptr;

std::unique_ptr<FieldEffects> FieldEffects::Make(GameField& field)
{
    // A maker that returns null falls back to the default, the same as having no maker.
    std::unique_ptr<FieldEffects> effects = s_maker ? s_maker(field) : nullptr;
    return effects ? std::move(effects) : std::make_unique<FieldEffects>();
}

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
    // A null square is ignored; otherwise its effects are released and the square is destroyed
    // when the pointer goes out of scope.
    if (square)
        square->ReleaseEffects();
}

void FieldEffects::Crack(std::unique_ptr<Square> square, int, int)
{
    if (square)
        square->ReleaseEffects();
}

void FieldEffects::AddEffect(GameEffect* effect)
{
    if (effect)
        _running.push_back(effect);
}

void FieldEffects::RemoveEffect(GameEffect* effect)
{
    // Only the first match is removed; an unknown effect leaves the list unchanged.
    const auto it = std::find(_running.begin(), _running.end(), effect);
    if (it != _running.end())
        _running.erase(it);
}

void FieldEffects::DrawEffects(float fieldAlpha)
{
    if (_running.empty())
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    // E.g. a field alpha of 0.5 gives round(127.5) = 128 as the alpha byte over white.
    const float alpha = std::round(std::clamp(fieldAlpha, 0.0f, 1.0f) * 255.0f);
    // A copy: nothing a Draw does to the list may skip or repeat an effect.
    const std::vector<GameEffect*> effects(_running.begin(), _running.end());
    // Effects on any layer other than 1 to 3 are never drawn.
    for (int layer = 1; layer <= 3; ++layer) {
        for (GameEffect* effect : effects) {
            if (effect->Layer() != layer)
                continue;
            // The colour is set again for each effect, so a colour one Draw leaves behind does not
            // reach the next.
            device.SetVertexColor((D3DCOLOR(alpha) << 24) | 0x00FFFFFF);
            effect->Draw();
        }
    }
    device.SetVertexColor(0xFFFFFFFF);
}

void FieldEffects::PlayTrack(const std::string& id)
{
    g_SoundSystem.PlayTrack(id, true);
}

void FieldEffects::StopTrack(const std::string& id)
{
    g_SoundSystem.StopTrack(id);
}

void FieldEffects::FadeInTrack(const std::string& id, float seconds)
{
    g_SoundSystem.FadeInTrack(id, seconds, true);
}

void FieldEffects::FadeOutTrack(const std::string& id, float seconds)
{
    g_SoundSystem.FadeOutTrack(id, seconds);
}

void FieldEffects::FadeOutAllTracks(float seconds)
{
    g_SoundSystem.FadeOutAllTracks(seconds);
}

void FieldEffects::SetTrackVolume(const std::string& id, int volume)
{
    // Negative volumes are clamped to zero before the unsigned conversion, so they never wrap.
    g_SoundSystem.SetTrackVolume(id, unsigned(std::max(volume, 0)));
}

void FieldEffects::SetVolumes(int music, int sound)
{
    g_SoundSystem.SetMusicVolume(music);
    g_SoundSystem.SetSoundVolume(sound);
}

int FieldEffects::SoundVolume() const
{
    return g_SoundSystem.GetSoundVolume();
}

void FieldEffects::ChipsToSun(GameField& field, const std::vector<GamePoint>& cells)
{
    int chips = 0;
    // Only squares of a movable kind count; empty cells add nothing, and with no chip the sun is
    // not touched.
    for (const GamePoint& cell : cells)
        if (const Square* square = field.Board().GetSquare(cell.x, cell.y))
            chips += IsMovableKind(square->_kind) ? 1 : 0;
    if (chips > 0)
        field.Sun().ApplySunEnergy(chips);
}

// The movers count themselves into the field's pieces in flight; arriving at once, there are none. What a
// mover books when it starts is booked here.
void FieldEffects::BonusToButton(GameField& field, int kind, int, int, int button)
{
    field.RecordBonusTaken(kind);
    PlaySample("FallenVisBonus");
    field.BonusArrived(button);
}

void FieldEffects::ArtefactToSlot(GameField& field, int kind, int, int, int, int)
{
    PlaySample("FallenArtefact");
    // The slot is the kind's offset from KIND_ARTEFACT, e.g. KIND_ARTEFACT + 2 goes to 2.
    field.ArtefactArrived(kind - KIND_ARTEFACT);
}
