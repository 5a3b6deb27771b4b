/*
 * Runs a group of owned particle systems as one effect. Copies clone every system, so a copy and
 * its prototype never share one. Reset, Update, Draw, Stop and the texture calls pass to each
 * system in order, and Update marks the effect finished once all systems report finished. The
 * loaders append systems from an XML element or from the compact binary form.
 */
#include "render/ParticleEffect.h"

#include <tinyxml.h>

#include "foundation/ByteBuffer.h"
#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"

ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : posX(other.posX), posY(other.posY), _finished(other._finished), _name(other._name), _paused(other._paused)
{
    CopySystems(other);
}

ParticleEffect::ParticleEffect(const ParticleEffect* prototype)
{
    if (prototype)
        *this = *prototype;
}

ParticleEffect& ParticleEffect::operator=(const ParticleEffect& other)
{
    // Needed because CopySystems clears _systems first, so a self-copy would empty the effect.
    if (this == &other)
        return *this;
    posX = other.posX;
    posY = other.posY;
    _finished = other._finished;
    _name = other._name;
    _paused = other._paused;
    CopySystems(other);
    return *this;
}

ParticleEffect::~ParticleEffect() = default;

void ParticleEffect::CopySystems(const ParticleEffect& other)
{
    _systems.clear();
    _systems.reserve(other._systems.size());
    for (const auto& system : other._systems)
        _systems.push_back(system->Clone());
}

void ParticleEffect::Reset()
{
    _finished = false;
    // Position comes first so the systems restart where the effect is; Update(0) then shows their
    // start state unless the effect is paused.
    ApplyPosition();
    for (const auto& system : _systems)
        system->Reset();
    Update(0.0f);
}

void ParticleEffect::Update(float seconds)
{
    if (_paused)
        return;
    // An effect without systems counts as finished on its first unpaused update.
    bool allFinished = true;
    for (const auto& system : _systems) {
        system->Update(seconds);
        // Every system still updates after one is found unfinished; only its IsFinished check is
        // skipped.
        allFinished = allFinished && system->IsFinished();
    }
    if (allFinished)
        _finished = true;
}

void ParticleEffect::ApplyPosition()
{
    for (const auto& system : _systems)
        system->SetPosition(posX, posY);
}

void ParticleEffect::Draw()
{
    ApplyPosition();
    for (const auto& system : _systems)
        system->Draw();
}

void ParticleEffect::Stop()
{
    for (const auto& system : _systems)
        system->Stop();
}

void ParticleEffect::SetAlpha(float alpha)
{
    for (const auto& system : _systems)
        system->SetAlpha(alpha);
}

void ParticleEffect::Load(const TiXmlElement* element)
{
    if (!element)
        return;
    ReadXmlString(element, "name", &_name);
    // Appends to any systems already held; Load clears nothing.
    for (const TiXmlElement* child = element->FirstChildElement("ParticleSystem"); child;
         child = child->NextSiblingElement("ParticleSystem")) {
        auto system = std::make_unique<ParticleSystem>();
        system->Load(child);
        _systems.push_back(std::move(system));
    }
}

bool ParticleEffect::LoadBinary(ByteReader& reader)
{
    const std::int32_t count = reader.ReadInt();
    if (count < 0) {
        LogError("Particle effect \"" + _name + "\" with a negative system count");
        return false;
    }
    // Every system takes bytes of the file, so a count larger than the data stops at its end.
    for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
        auto system = std::make_unique<ParticleSystem>();
        // Systems read before the failing one stay in the effect.
        if (!system->LoadBinary(reader))
            return false;
        _systems.push_back(std::move(system));
    }
    // Catches a read that ran past the end during the last system.
    return !reader.Failed();
}

void ParticleEffect::UploadTextures()
{
    for (const auto& system : _systems)
        system->UploadTexture();
}

void ParticleEffect::ReleaseTextures()
{
    for (const auto& system : _systems)
        system->ReleaseTexture();
}

bool ParticleEffect::IsEndless() const
{
    for (const auto& system : _systems) {
        if (system->IsEndless())
            return true;
    }
    return false;
}
