#include "gui/EffectList.h"

#include "gui/EffectObserver.h"

namespace {

// Stands for an effect the library does not hold: no particle systems, finished at its first update.
class EmptyEffect : public IEffect {
public:
    void Update(float) override { _finished = true; }
    void Draw() override {}
    bool IsFinished() const override { return _finished; }
    void SetPosition(float, float) override {}

private:
    bool _finished = false;
};

std::unique_ptr<IEffect> MakeEmptyEffect(const std::string&)
{
    return std::make_unique<EmptyEffect>();
}

EffectMaker g_EffectMaker = &MakeEmptyEffect;

} // namespace

void SetEffectMaker(EffectMaker maker)
{
    g_EffectMaker = maker ? maker : &MakeEmptyEffect;
}

IEffect* EffectList::AddEffect(const std::string& name)
{
    std::unique_ptr<IEffect> effect = g_EffectMaker(name);
    if (!effect)
        effect = MakeEmptyEffect(name);
    IEffect* raw = effect.get();
    g_EffectObserver.Add(std::move(effect), *this);
    _effects.push_back(raw);
    return raw;
}

IEffect* EffectList::Find(const EffectRef& effect) const
{
    for (IEffect* running : _effects)
        if (effect.Is(running))
            return running;
    return nullptr;
}

EffectList::~EffectList()
{
    // The observer is never destroyed, so this is safe at any time, also at exit.
    if (!_effects.empty())
        g_EffectObserver.Forget(*this);
}

void EffectList::DrawAll()
{
    for (IEffect* effect : _effects)
        effect->Draw();
}
