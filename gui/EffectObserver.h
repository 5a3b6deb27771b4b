#pragma once

#include "gui/EffectList.h"
#include "gui/IController.h"

#include <cstdint>
#include <list>
#include <memory>

namespace Core {

// Advances every running effect of every list each frame and deletes the finished ones, taking them
// out of their lists before anything is drawn. Never finishes.
class EffectObserver : public IController {
public:
    EffectObserver() : IController("EffectObserver") {}

    void Update(float seconds) override;
    bool IsFinished() override { return false; }
    void Stop() override {}

    void Add(std::unique_ptr<IEffect> effect, EffectList& list);
    // Deletes the effects of a list that is being destroyed.
    void Forget(const EffectList& list);
    std::size_t RunningCount() const { return _running.size(); }
    // Deletes every running effect and empties their lists (at shutdown, before the device goes).
    void Clear();
    // Scripts may hold an effect past its end; they ask before they touch it.
    bool IsRunning(const IEffect* effect) const;
    // The kept effect while it runs, else null (never a later effect at its address).
    IEffect* Live(const EffectRef& effect) const;

private:
    // A list lives at least as long as its entries: its destructor takes them out.
    struct Running {
        std::unique_ptr<IEffect> effect;
        EffectList* list;
    };

    std::list<Running> _running;
    std::uint64_t _started = 0;
};

} // namespace Core

// A heap object the controller manager owns once the main loop has added it.
extern Core::EffectObserver& g_EffectObserver;
