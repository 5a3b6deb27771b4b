/*
 * Backs the particle test widget. Each press starts an effect in the widget's own list, and a
 * controller tied to the widget steps a separate list of owned effects, dropping each one once it
 * finishes.
 */
#include "menu/ParticleTest.h"

#include "gui/ControllerManager.h"
#include "gui/EffectList.h"

#include <algorithm>

ParticleTest::ParticleTest(const std::string& name, const TiXmlElement& /*element*/) : Widget(name)
{
    AddController(new ParticleController(this));
}

bool ParticleTest::MouseDown(const GamePoint& point)
{
    // Effects start already reset; placing them is all that is left.
    AddEffect("MouseDown")->SetPosition(static_cast<float>(point.x), static_cast<float>(point.y));
    return false;
}

ParticleController::ParticleController(const ParticleTest* owner)
{
    Watch(owner);
}

void ParticleController::Update(float seconds)
{
    for (auto& effect : _effects)
        effect->Update(seconds);
    // Finished effects are removed only after all have stepped this frame. Erasing a unique_ptr
    // destroys its effect.
    _effects.erase(std::remove_if(_effects.begin(), _effects.end(),
                                  [](const std::unique_ptr<IEffect>& effect) { return effect->IsFinished(); }),
                   _effects.end());
}
