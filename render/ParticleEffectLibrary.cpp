/*
 * Holds the prototype effects and fills them from effect files in XML or compact binary form. Load
 * prefers the compact file beside the given path. Both loaders gather effects in a local vector,
 * skip names already in the library or earlier in the same file, and hand the batch to Adopt only
 * at the end.
 */
#include "render/ParticleEffectLibrary.h"

#include <algorithm>
#include <tinyxml.h>

#include "foundation/ByteBuffer.h"
#include "foundation/FileUtils.h"
#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"

ParticleEffectLibrary g_ParticleEffectLibrary;

namespace {

constexpr std::int32_t kFileVersion = 2;

// Checks the batch still being read, which Find cannot see.
bool HasName(const std::vector<std::unique_ptr<ParticleEffect>>& effects, const std::string& name)
{
    return std::any_of(effects.begin(), effects.end(),
                       [&](const std::unique_ptr<ParticleEffect>& effect) { return effect->GetName() == name; });
}

} // namespace

std::string ParticleEffectLibrary::CompactPath(const std::string& path)
{
    // "fx/sparks.xml" becomes "fx/sparks.pbi"; a path under 3 characters keeps all of them, so
    // "ab" becomes "abpbi".
    return (path.size() < 3 ? path : path.substr(0, path.size() - 3)) + "pbi";
}

std::vector<std::string> ParticleEffectLibrary::Names() const
{
    std::vector<std::string> names;
    for (const auto& effect : _effects)
        names.push_back(effect->GetName());
    return names;
}

bool ParticleEffectLibrary::Load(const std::string& path)
{
    const std::string compact = CompactPath(path);
    // A compact file that exists but fails to load gives false without trying the XML file.
    return DiskFileExists(compact) ? LoadBinary(compact) : LoadXml(path);
}

bool ParticleEffectLibrary::LoadXml(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path)) {
        g_Log.WriteError("Particle effect file load error", path + (document.Error() ? std::string(": ") +
                                                                        document.ErrorDesc() : std::string()));
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    std::int32_t version = -1;
    // version starts at -1 so a missing attribute cannot pass; no effect is read before this
    // check.
    if (!root || !ReadXmlInt(root, "version", &version) || version != kFileVersion) {
        g_Log.WriteError("Particle effect file load error", path + ": version 2 expected");
        return false;
    }
    std::vector<std::unique_ptr<ParticleEffect>> loaded;
    for (const TiXmlElement* element = root->FirstChildElement("Effect"); element;
         element = element->NextSiblingElement("Effect")) {
        std::string name;
        // Elements without a name are skipped, and for a repeated name the first one kept wins.
        if (!ReadXmlString(element, "name", &name) || Find(name) || HasName(loaded, name))
            continue;
        auto effect = std::make_unique<ParticleEffect>();
        effect->Load(element);
        loaded.push_back(std::move(effect));
    }
    // A skipped element does not fail an XML file, unlike a bad record of the compact form.
    Adopt(loaded);
    return true;
}

bool ParticleEffectLibrary::LoadBinary(const std::string& path)
{
    ByteReader reader;
    if (!reader.LoadFromFile(path)) {
        g_Log.WriteError("Particle effect file load error", path);
        return false;
    }
    if (reader.ReadInt() != kFileVersion) {
        g_Log.WriteError("Particle effect file load error", path + ": version 2 expected");
        return false;
    }
    const std::int32_t count = reader.ReadInt();
    // A negative count or a failed read stops the file before any record.
    bool good = count >= 0 && !reader.Failed();
    std::vector<std::unique_ptr<ParticleEffect>> loaded;
    // Every record takes bytes of the file, so a count larger than the data stops at its end.
    for (std::int32_t i = 0; good && i < count; ++i) {
        auto effect = std::make_unique<ParticleEffect>();
        effect->SetName(reader.ReadString());
        good = effect->LoadBinary(reader);
        // A name the library or this file already holds: the record is read and dropped.
        if (good && !Find(effect->GetName()) && !HasName(loaded, effect->GetName()))
            loaded.push_back(std::move(effect));
    }
    // On failure the local vector deletes every effect read, leaving the library as it was.
    if (!good || reader.Failed()) {
        g_Log.WriteError("Particle effect file load error", path + ": damaged or truncated, nothing loaded");
        return false;
    }
    Adopt(loaded);
    return true;
}

void ParticleEffectLibrary::Adopt(std::vector<std::unique_ptr<ParticleEffect>>& effects)
{
    for (auto& effect : effects)
        _effects.push_back(std::move(effect));
    effects.clear();
}

const ParticleEffect* ParticleEffectLibrary::Find(const std::string& name) const
{
    for (const auto& effect : _effects) {
        if (effect->GetName() == name)
            return effect.get();
    }
    return nullptr;
}

ParticleEffect* ParticleEffectLibrary::FindMutable(const std::string& name)
{
    // The prototypes are held through non-const pointers, so this non-const member can give one
    // out for changing.
    return const_cast<ParticleEffect*>(Find(name));
}

void ParticleEffectLibrary::UploadEffect(const std::string& name)
{
    // An unknown name does nothing.
    if (ParticleEffect* effect = FindMutable(name))
        effect->UploadTextures();
}

void ParticleEffectLibrary::ReleaseEffect(const std::string& name)
{
    if (ParticleEffect* effect = FindMutable(name))
        effect->ReleaseTextures();
}
