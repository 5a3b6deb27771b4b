/*
 * Builds a particle effect from a library prototype, resets it at creation, and serves it as an
 * IEffect made by name.
 */
#include "gui/ParticleEffectRunner.h"

#include "render/ParticleEffectLibrary.h"

ParticleEffectRunner::ParticleEffectRunner(const ParticleEffect* prototype)
    : _effect(prototype)
{
    _effect.Reset();
}

std::unique_ptr<IEffect> MakeParticleEffect(const std::string& name)
{
    return std::make_unique<ParticleEffectRunner>(g_ParticleEffectLibrary.Find(name));
}
