#pragma once

#include "gui/EffectList.h"
#include "render/ParticleEffect.h"

#include <memory>
#include <string>

// A running copy of a particle effect from the effect library, as widgets and the layer stack show it.
class ParticleEffectRunner : public IEffect {
public:
    // A missing prototype gives the empty effect, which finishes at its first update.
    explicit ParticleEffectRunner(const ParticleEffect* prototype);

    void Update(float seconds) override { _effect.Update(seconds); }
    void Draw() override { _effect.Draw(); }
    bool IsFinished() const override { return _effect.IsFinished(); }
    void SetPosition(float x, float y) override { _effect.SetPositionXY(x, y); }

    // Scripts move and restart the running effect itself.
    ParticleEffect& Effect() { return _effect; }

private:
    ParticleEffect _effect;
};

// The effect maker the game installs: a reset copy of the named effect of g_ParticleEffectLibrary.
std::unique_ptr<IEffect> MakeParticleEffect(const std::string& name);
