/*
 * Owns every running effect together with the list that shows it and stamps each with a start
 * number. Update advances all effects, then deletes the finished ones and erases them from their
 * lists through the friend access class.
 */
#include "gui/EffectObserver.h"

#include <algorithm>
#include <iterator>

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

void EffectObserver::Add(std::unique_ptr<IEffect> effect, EffectList& list)
{
    // Pre-increment gives the first effect 1, so no running effect carries 0.
    effect->_startNumber = ++_started;
    _running.push_back(Running{std::move(effect), &list});
}

// The list's own vector is left alone because the list is being destroyed; erasing an entry
// deletes its effect.
void EffectObserver::Forget(const EffectList& list)
{
    // In the order they were started.
    for (auto it = _running.begin(); it != _running.end();)
        it = it->list == &list ? _running.erase(it) : std::next(it);
}

void EffectObserver::Clear()
{
    for (Running& running : _running)
        EffectObserverAccess::Remove(*running.list, running.effect.get());
    _running.clear();
}

bool EffectObserver::IsRunning(const IEffect* effect) const
{
    for (const Running& running : _running)
        if (running.effect.get() == effect)
            return true;
    return false;
}

IEffect* EffectObserver::Live(const EffectRef& effect) const
{
    if (!effect)
        return nullptr;
    for (const Running& running : _running)
        if (effect.Is(running.effect.get()))
            return running.effect.get();
    return nullptr;
}

void EffectObserver::Update(float seconds)
{
    for (Running& running : _running)
        running.effect->Update(seconds);

    // Every effect is updated before any is removed, so one that finishes this frame is gone
    // before drawing.
    for (auto it = _running.begin(); it != _running.end();) {
        if (!it->effect->IsFinished()) {
            ++it;
            continue;
        }
        EffectObserverAccess::Remove(*it->list, it->effect.get());
        it = _running.erase(it);
    }
}

} // namespace Core
