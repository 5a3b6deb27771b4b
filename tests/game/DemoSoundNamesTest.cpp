// Every sample and track the game asks for by name is one the demo declares: the names the code and the
// scripts pass to the sound system, those they put together from a prefix, and those the demo's screens
// name in their own files, against the resource files the demo's scripts load.
#include "render/ResourceFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SoundNames {
    std::set<std::string> samples;
    std::set<std::string> tracks;
    std::set<std::string> tags;
};

// Sorts a name by the call it was passed to; false for calls that take no sound name.
bool Note(SoundNames& names, const std::string& call, const std::string& name)
{
    if (call.find("TagTracks") != std::string::npos)
        names.tags.insert(name);
    else if (call.find("Sample") != std::string::npos || call == "SetStartSound")
        names.samples.insert(name);
    else if (call.find("Track") != std::string::npos)
        names.tracks.insert(name);
    else
        return false;
    return true;
}

// The names passed whole to the sound calls of a text ("Match" + n is only a prefix and is skipped).
void NamesPassed(const std::string& text, SoundNames& names)
{
    static const std::regex call(R"re(\b(\w*(?:Sample|Track|Sound)\w*)\s*\(\s*"([^"]+)"\s*([,)+]))re");
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
        if ((*it)[3] != "+")
            Note(names, (*it)[1], (*it)[2]);
}

// The game's own code: every folder of the source tree but the tests, the tools and the demo.
SoundNames AskedByTheCode()
{
    const std::set<std::string> notTheGame = {"tests", "tools", "bench", "demo", "cmake"};
    SoundNames names;
    for (const auto& top : fs::directory_iterator(ORV_SOURCE_DIR)) {
        const std::string folder = top.path().filename().string();
        if (!top.is_directory() || notTheGame.count(folder) || folder.rfind("build", 0) == 0 || folder[0] == '.')
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".cpp" || extension == ".h")
                NamesPassed(ReadText(entry.path()), names);
        }
    }
    return names;
}

// The demo's scripts, and the names its screens' files give (a ticket's "sound", a text's "startSound").
SoundNames AskedByTheDemo(const fs::path& game)
{
    SoundNames names;
    static const std::regex attribute(R"re(\b(?:sound|startSound)="([^"]*[^"0-9][^"]*)")re");
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".lua") {
            NamesPassed(ReadText(entry.path()), names);
        } else if (extension == ".xml" && entry.path().parent_path().filename() != "res") {
            const std::string text = ReadText(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it)
                names.samples.insert((*it)[1]);
        }
    }
    return names;
}

// The resource files the demo's scripts load.
SoundNames DeclaredByTheDemo(const fs::path& game)
{
    static const std::regex load(R"re(LoadResource\(\s*"([^"]+)"\s*\))re");
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        if (entry.path().extension() != ".lua")
            continue;
        const std::string text = ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), load), end; it != end; ++it)
            files.insert((*it)[1]);
    }
    EXPECT_GE(files.size(), 5u) << "the demo loads its resource files";
    SoundNames names;
    for (const std::string& file : files) {
        std::string text = ReadText(game / file);
        EXPECT_FALSE(text.empty()) << file;
        Xml::Document document;
        ResourceFile resources;
        if (text.empty() || !ReadResourceFile(document, text.data(), file, resources))
            continue;
        for (const SampleEntry& sample : resources.samples)
            names.samples.insert(sample.id);
        for (const TrackEntry& track : resources.tracks) {
            names.tracks.insert(track.id);
            names.tags.insert(track.tag);
        }
    }
    return names;
}

void Add(std::set<std::string>& names, const std::string& prefix, int first, int last)
{
    for (int n = first; n <= last; ++n)
        names.insert(prefix + std::to_string(n));
}

TEST(DemoSoundNames, EverySoundTheGameAsksForIsDeclared)
{
    SoundNames asked = AskedByTheCode();
    ASSERT_GT(asked.samples.size(), 40u) << "the code's calls are found";
    const SoundNames demo = AskedByTheDemo(ORV_DEMO_SOURCE);
    asked.samples.insert(demo.samples.begin(), demo.samples.end());
    asked.tracks.insert(demo.tracks.begin(), demo.tracks.end());
    // Put together or picked from a table by the code: a cascade's "Match" + 1..8 and its chains, the stage
    // music and chip sounds of the digit and letter keys, a panel's closing bounces, the story's greetings
    // and the final scene of each of the demo's three countries.
    Add(asked.samples, "Match", 1, 8);
    Add(asked.samples, "Chain", 1, 3);
    Add(asked.samples, "DynamicPanelClose", 0, 2);
    for (const char* key : {"ChipBoxSelect", "ChipFreezeSelect", "ChipStoneSelect", "ChipSandSelect", "ChipGarbageSelect"})
        asked.samples.insert(key);
    Add(asked.tracks, "match3_", 1, 8);
    Add(asked.tracks, "Greeting", 0, 2);
    Add(asked.tracks, "lastScene", 1, 3);

    const SoundNames declared = DeclaredByTheDemo(ORV_DEMO_SOURCE);
    for (const std::string& name : asked.samples)
        EXPECT_TRUE(declared.samples.count(name)) << "sample \"" << name << "\"";
    for (const std::string& name : asked.tracks)
        EXPECT_TRUE(declared.tracks.count(name)) << "track \"" << name << "\"";
    for (const std::string& name : asked.tags)
        EXPECT_TRUE(declared.tags.count(name)) << "tag \"" << name << "\"";
}

} // namespace
