// Makes the demo's effect files compact, as the game's own data ships them: beside every "fx/*.xml" of
// the game folder a "fx/*.pbi" with the same effects, which the game then loads instead of the XML form.
// Usage: orv_demopack <game folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml.h>
#include <unistd.h>

#include "foundation/ByteBuffer.h"
#include "render/ParticleEffectLibrary.h"
#include "tools/demogen/ParticleFileWriter.h"

namespace {

// The effect names of an XML effect file, in file order.
std::vector<std::string> EffectNames(const std::string& path)
{
    std::vector<std::string> names;
    TiXmlDocument document;
    if (!document.LoadFile(path) || !document.RootElement())
        return names;
    for (const TiXmlElement* effect = document.RootElement()->FirstChildElement("Effect"); effect;
         effect = effect->NextSiblingElement("Effect"))
        if (const char* name = effect->Attribute("name"))
            names.emplace_back(name);
    return names;
}

bool MakeCompact(const std::string& xmlPath)
{
    ParticleEffectLibrary library;
    if (!library.LoadXml(xmlPath))
        return false;
    std::vector<const ParticleEffect*> effects;
    for (const std::string& name : EffectNames(xmlPath)) {
        const ParticleEffect* effect = library.Find(name);
        // A repeated name is kept once, as the loader keeps it.
        if (effect && std::find(effects.begin(), effects.end(), effect) == effects.end())
            effects.push_back(effect);
    }
    ByteBuffer out;
    WriteParticleFile(out, effects);
    return out.SaveToFile(ParticleEffectLibrary::CompactPath(xmlPath));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orv_demopack <game folder>\n");
        return 2;
    }
    // Effect files name their pictures relative to the game folder.
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "orv_demopack: no game folder %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("fx", error))
        if (entry.path().extension() == ".xml")
            files.push_back("fx/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    bool ok = !error;
    for (const std::string& file : files) {
        if (!MakeCompact(file)) {
            std::fprintf(stderr, "orv_demopack: could not make %s compact\n", file.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
