#pragma once

// A particle effect that burns until it is stopped (as the demo's sparks and the amulet's eyes), whatever
// name it is asked for: after Stop its last particles live out and it ends.
#include <memory>
#include <string>

#include <tinyxml.h>

#include "gui/ParticleEffectRunner.h"
#include "render/ParticleEffect.h"

inline std::unique_ptr<IEffect> MakeEndlessParticles(const std::string&)
{
    static const ParticleEffect prototype = [] {
        TiXmlDocument document;
        document.Parse(R"(<ParticleSystem numOfParticles="5" lifeInitial="0.5"/>)");
        auto system = std::make_unique<ParticleSystem>();
        system->Load(document.RootElement());
        ParticleEffect effect;
        effect.AddSystem(std::move(system));
        return effect;
    }();
    return std::make_unique<ParticleEffectRunner>(&prototype);
}
