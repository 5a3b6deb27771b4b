#pragma once

// The prototypes of every loaded particle effect, one per name, in load order. Users copy a prototype
// into an effect of their own; the prototypes are never updated or drawn.

#include <memory>
#include <string>
#include <vector>

#include "render/ParticleEffect.h"

class ParticleEffectLibrary {
public:
    ParticleEffectLibrary() = default;
    ~ParticleEffectLibrary() { Clear(); }
    ParticleEffectLibrary(const ParticleEffectLibrary&) = delete;
    ParticleEffectLibrary& operator=(const ParticleEffectLibrary&) = delete;

    // The compact file beside the path (its last three characters replaced by "pbi") when it is on disk,
    // else the XML file. A file that cannot be read whole adds nothing and gives false.
    bool Load(const std::string& path);
    bool LoadXml(const std::string& path);
    bool LoadBinary(const std::string& path);

    // Byte for byte; null when no prototype has the name.
    const ParticleEffect* Find(const std::string& name) const;
    void UploadEffect(const std::string& name);
    void ReleaseEffect(const std::string& name);
    // Deletes every prototype with its textures; the game calls it before the render device goes.
    void Clear() { _effects.clear(); }

    std::size_t GetCount() const { return _effects.size(); }
    // The prototypes' names in load order.
    std::vector<std::string> Names() const;

    // The compact name of an effect file.
    static std::string CompactPath(const std::string& path);

private:
    ParticleEffect* FindMutable(const std::string& name);
    // Effects of one file join the library only when the whole file has been read.
    void Adopt(std::vector<std::unique_ptr<ParticleEffect>>& effects);

    std::vector<std::unique_ptr<ParticleEffect>> _effects;
};

extern ParticleEffectLibrary g_ParticleEffectLibrary;
