#pragma once

// A named group of particle systems updated and drawn at one position of the virtual screen. Users copy
// a prototype of the effect library, reset the copy, then update and draw it once per frame.

#include <memory>
#include <string>
#include <vector>

#include "foundation/FloatPoint.h"
#include "render/ParticleSystem.h"

class ByteReader;
class TiXmlElement;

class ParticleEffect {
public:
    ParticleEffect() = default;
    ParticleEffect(const ParticleEffect& other);
    // A copy of the prototype; null gives an empty effect.
    explicit ParticleEffect(const ParticleEffect* prototype);
    ParticleEffect& operator=(const ParticleEffect& other);
    virtual ~ParticleEffect();

    // Restarts every system at the effect's position and shows their start state.
    void Reset();
    void Update(float seconds);
    // Multiplies the render device's current colour into every particle.
    void Draw();
    // Ends emission; living particles live out their life.
    void Stop();
    void SetAlpha(float alpha);
    void Pause() { _paused = true; }
    void Resume() { _paused = false; }
    void SetPosition(const FloatPoint& point) { SetPositionXY(point.x, point.y); }
    void SetPositionXY(float x, float y) { posX = x, posY = y; }
    // Moves every system's emitter to the effect's position now instead of at the next drawing.
    void ApplyPosition();

    // The name and systems of an "Effect" element.
    void Load(const TiXmlElement* element);
    // The systems of one effect record of the compact form; false when the data is bad.
    bool LoadBinary(ByteReader& reader);
    void ClearSystems() { _systems.clear(); }
    void UploadTextures();
    void ReleaseTextures();
    // At least one system emits until it is stopped.
    bool IsEndless() const;

    bool IsFinished() const { return _finished; }
    // For an owner that wants the effect observer to discard the effect.
    void Finish() { _finished = true; }
    bool IsPaused() const { return _paused; }
    const std::string& GetName() const { return _name; }
    void SetName(const std::string& name) { _name = name; }
    std::size_t GetSystemCount() const { return _systems.size(); }
    ParticleSystem& GetSystem(std::size_t index) { return *_systems[index]; }
    const ParticleSystem& GetSystem(std::size_t index) const { return *_systems[index]; }
    void AddSystem(std::unique_ptr<ParticleSystem> system) { _systems.push_back(std::move(system)); }

    // Bound to scripts as the effect's position.
    float posX = 0.0f;
    float posY = 0.0f;

private:
    void CopySystems(const ParticleEffect& other);

    bool _finished = false;  // cleared only by Reset
    std::string _name;
    bool _paused = false;
    std::vector<std::unique_ptr<ParticleSystem>> _systems;
};
