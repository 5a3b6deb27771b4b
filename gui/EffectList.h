#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Core {
class EffectObserver;
}

// What the GUI needs of a running particle effect. The particle system's effect implements it; until
// then an effect name gives an empty effect, which draws nothing and finishes at its first update.
class IEffect {
public:
    virtual ~IEffect() = default;
    virtual void Update(float seconds) = 0;
    virtual void Draw() = 0;
    virtual bool IsFinished() const = 0;
    // Position relative to where its list is drawn.
    virtual void SetPosition(float x, float y) = 0;

    // Counts the effects started so far when this one was: no two running effects share it.
    std::uint64_t StartNumber() const { return _startNumber; }

private:
    friend class Core::EffectObserver;
    std::uint64_t _startNumber = 0;
};

// An effect as the one who started it keeps it. A finished effect is deleted and a later one may take its
// address, so an address alone may name another effect: with its start number it names the one started.
class EffectRef {
public:
    EffectRef() = default;
    EffectRef(std::nullptr_t) {}
    // An effect that runs: one just started.
    EffectRef(IEffect* running) : _effect(running), _number(running ? running->StartNumber() : 0) {}

    // Whether `candidate`, a running effect, is the one kept.
    bool Is(const IEffect* candidate) const
    {
        return _effect && candidate == _effect && candidate->StartNumber() == _number;
    }
    // Something was kept (it may have finished since).
    explicit operator bool() const { return _effect != nullptr; }
    bool operator==(std::nullptr_t) const { return _effect == nullptr; }
    bool operator!=(std::nullptr_t) const { return _effect != nullptr; }

private:
    IEffect* _effect = nullptr;
    std::uint64_t _number = 0;
};

// Makes a new running copy of the named effect, already reset; never null.
using EffectMaker = std::unique_ptr<IEffect> (*)(const std::string& name);
void SetEffectMaker(EffectMaker maker);

// Particle effects shown by one owner (a widget, the layer stack), in the order they were started.
// The effect observer runs them; a list that is destroyed stops and deletes its effects at once, so
// nothing of a gone owner keeps running or holds memory until the observer's next update.
class EffectList {
public:
    static std::shared_ptr<EffectList> Create() { return std::shared_ptr<EffectList>(new EffectList()); }
    ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // Starts a copy of the named effect; the caller may move it while it runs.
    IEffect* AddEffect(const std::string& name);
    void DrawAll();

    bool Empty() const { return _effects.empty(); }
    std::size_t Size() const { return _effects.size(); }
    const std::vector<IEffect*>& Effects() const { return _effects; }
    // The effect while it runs in this list, else null.
    IEffect* Find(const EffectRef& effect) const;

private:
    friend class EffectObserverAccess;
    EffectList() = default;

    std::vector<IEffect*> _effects;
};
