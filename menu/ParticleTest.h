#pragma once

#include "gui/EffectList.h"
#include "gui/IController.h"
#include "gui/Widget.h"

#include <memory>
#include <vector>

class TiXmlElement;

// Tries particle effects out: every press offered to it starts "MouseDown" at the pointer, wherever the
// press is, without taking it.
class ParticleTest : public Widget {
public:
    ParticleTest(const std::string& name, const TiXmlElement& element);
    ~ParticleTest() override = default;

    bool MouseDown(const GamePoint& point) override;
    void DoubleClick(const GamePoint& /*point*/) override {}
    void MouseMove(const GamePoint& /*point*/) override {}
    void MouseWheel(int /*step*/) override {}
    void Draw() override {}
    void Reset() override {}
    void Update(float /*seconds*/) override {}
    void AcceptMessage(const Message& /*message*/) override {}
};

// Runs effects of its own until they finish. Nothing hands it any yet; one runs per test widget and goes
// with it.
class ParticleController : public IController {
public:
    explicit ParticleController(const ParticleTest* owner);

    void Update(float seconds) override;
    bool IsFinished() override { return IsOrphaned(); }
    void Stop() override {}

    void Add(std::unique_ptr<IEffect> effect) { _effects.push_back(std::move(effect)); }
    std::size_t EffectCount() const { return _effects.size(); }

private:
    std::vector<std::unique_ptr<IEffect>> _effects;
};
