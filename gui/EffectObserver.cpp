#include "gui/EffectObserver.h"

#include <algorithm>

// Lets the observer take finished effects out of a list without making the list's storage public.
class EffectObserverAccess {
public:
    static void Remove(EffectList& list, const IEffect* effect)
    {
        auto& effects = list._effects;
        effects.erase(std::remove(effects.begin(), effects.end(), effect), effects.end());
    }
};

namespace Core {

void EffectObserver::Add(std::unique_ptr<IEffect> effect, const std::shared_ptr<EffectList>& list)
{
    _running.push_back(Running{std::move(effect), list});
}

bool EffectObserver::IsRunning(const IEffect* effect) const
{
    for (const Running& running : _running)
        if (running.effect.get() == effect)
            return true;
    return false;
}

void EffectObserver::Update(float seconds)
{
    // Effects whose list went with its widget are dropped before they run again.
    _running.remove_if([](const Running& running) { return running.list.expired(); });

    for (Running& running : _running)
        running.effect->Update(seconds);

    for (auto it = _running.begin(); it != _running.end();) {
        if (!it->effect->IsFinished()) {
            ++it;
            continue;
        }
        if (auto list = it->list.lock())
            EffectObserverAccess::Remove(*list, it->effect.get());
        it = _running.erase(it);
    }
}

} // namespace Core
