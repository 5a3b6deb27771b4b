#pragma once

// The world map's parts on the recording device: a game folder made the working folder with a stage
// table of the eight countries (6, 8 and then 12 levels), an active player, textures served by id,
// samples and particle effects recorded, and the map's shared state put back after each test.

#include "widgets/ButtonFixture.h"

#include "foundation/Random.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/ParticleEffectRunner.h"
#include "map/ChallengeTickets.h"
#include "map/MapClock.h"
#include "map/MapCompass.h"
#include "map/MapElements.h"
#include "map/MapLevelStars.h"
#include "profile/GameInfo.h"
#include "render/Font.h"
#include "render/ParticleSystem.h"
#include "widgets/FormattedText.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace maptest {

constexpr int kLevels[8] = {6, 8, 12, 12, 12, 12, 12, 12};
constexpr const char* kCountries[8] = {"WildWest", "Italy", "England", "China", "Scandinavia", "Japan", "Greece",
                                       "Africa"};

// A particle effect of the name with one system, so that stopping and colouring it can be seen: a
// stopped effect's system is finished.
inline std::unique_ptr<IEffect> MakeNamedEffect(const std::string& name)
{
    ParticleEffect prototype;
    prototype.SetName(name);
    // A system that waits for its start, so that a stop finishes it at once.
    auto system = std::make_unique<ParticleSystem>();
    system->_bornTime = 1000.0f;
    prototype.AddSystem(std::move(system));
    auto runner = std::make_unique<ParticleEffectRunner>(&prototype);
    runner->Effect().Reset();
    return runner;
}

inline ParticleEffect& Particles(IEffect* effect)
{
    return dynamic_cast<ParticleEffectRunner&>(*effect).Effect();
}

// Names of the effects a list holds, in order.
inline std::vector<std::string> EffectNames(const std::shared_ptr<EffectList>& list)
{
    std::vector<std::string> names;
    for (IEffect* effect : list->Effects())
        names.push_back(Particles(effect).GetName());
    return names;
}

// The item elements of a text, parsed and kept alive with it.
struct Items {
    explicit Items(const std::string& xml)
    {
        document.Parse(("<Items>" + xml + "</Items>").c_str());
        EXPECT_FALSE(document.Error()) << xml;
    }
    const TiXmlElement& Root() const { return *document.RootElement(); }
    const TiXmlElement& Item(int index = 0) const
    {
        const TiXmlElement* item = Root().FirstChildElement("item");
        for (int i = 0; i < index && item; ++i)
            item = item->NextSiblingElement("item");
        return *item;
    }
    const TiXmlElement& Attributes(int index = 0) const { return *Item(index).FirstChildElement("attributes"); }
    TiXmlDocument document;
};

class MapTest : public buttontest::ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        char* previous = getcwd(nullptr, 0);
        _previous = previous;
        std::free(previous);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        WriteTables();
        g_GameInfo.LoadLevelMap();
        g_GameInfo.LoadLevelContents();
        g_GameInfo.DeletePlayer("tester");
        ASSERT_TRUE(g_GameInfo.AddNewPlayer("tester"));
        g_GameInfo.setActivePlayer("tester");
        SetEffectMaker(&MakeNamedEffect);
        atlas = AddTexture("#FontAtlas", 64, 32);
        for (const char* font : {"arial", "Europe11", "Albertus_Medium14", "text"})
            AddFont(font);
        ResetMapState();
    }
    void TearDown() override
    {
        ResetMapState();
        SetEffectMaker(nullptr);
        g_GameInfo.DeletePlayer("tester");
        for (const char* font : {"arial", "Europe11", "Albertus_Medium14", "text"})
            Render::g_RenderDevice._fonts.erase(font);
        Render::g_RenderDevice._currentFont = nullptr;
        if (chdir(_previous.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << _previous;
        ButtonTest::TearDown();
    }
    static void ResetMapState()
    {
        g_MapLightTime = 0.0f;
        Map::MapLevelStars::RememberedPlayer().clear();
        Map::ChallengeTickets::LastPlayer().clear();
        Map::MapCompass::ResetShared();
        Map::MapClock::SetTimeSource(nullptr);
        GameSrand(1);
    }

    PlayerInfo& Player() { return g_GameInfo.getActivePlayer(); }

    // Every level of country s at (100 s + 10 l, 50 + 20 l); Level.xml gives the first level of each
    // country one bonus of each kind (the letters L, T, R, B).
    void WriteTables() const
    {
        std::string map = "<LevelMap>", levels = "<Levels>";
        for (int s = 0; s < 8; ++s) {
            map += std::string("<Stage name=\"") + kCountries[s] + "\" x_t=\"1\" y_t=\"2\">";
            for (int l = 0; l < kLevels[s]; ++l) {
                const std::string name = "lvl_" + std::to_string(s + 1) + "." + std::to_string(l + 1);
                map += "<Level name=\"" + name + "\" x=\"" + std::to_string(100 * s + 10 * l) + "\" y=\"" +
                       std::to_string(50 + 20 * l) + "\" size=\"1\"/>";
                levels += "<Level name=\"" + name + "\"><Line>" + (l == 0 ? "LTRB" : "1111") + "</Line></Level>";
            }
            map += "</Stage>";
        }
        WriteFile("LevelMap.xml", map + "<Stage name=\"Bonus\" x_t=\"0\" y_t=\"0\"/></LevelMap>");
        WriteFile("Level.xml", levels + "</Levels>");
    }

    // A font whose characters are all 10 pixels wide and the height high.
    void AddFont(const std::string& name)
    {
        std::string metrics = "ascent = 16\ndescent = 4\nheight = 20\nxOffset = 0\nyOffset = 0\nnumChars = 10\n";
        for (int c = '0'; c <= '9'; ++c)
            metrics += "char = " + std::to_string(c) + "; A = 0; B = 10; C = 0; x = 0; y = 16;\n";
        BitmapFontFile file;
        file.ReadMetrics(metrics, name);
        file.name = name;
        file.texture = atlas;
        file.textureWidth = 64;
        file.textureHeight = 32;
        Render::g_RenderDevice.AddFont(file);
    }

    // Text resources of the formatted kind, read as the game reads them.
    void LoadTexts(const std::string& body)
    {
        InstallFormattedTextBlocks();
        g_GUIManager.LoadText(WriteFile("texts.xml", "<TextResources>" + body + "</TextResources>"));
    }

    int Samples(const std::string& id) const
    {
        return int(std::count(guitest::Calls().begin(), guitest::Calls().end(), "sample:" + id));
    }
    int ErrorLines() const { return LogCount("ERROR"); }
    void ClearLogFile() const { g_Log.Open(logPath, true); }

    // The recorded draws that sampled the texture.
    std::vector<const D3D8::RecordedDraw*> DrawsOf(const RectangleTexture* texture) const
    {
        std::vector<const D3D8::RecordedDraw*> draws;
        for (const auto& draw : recording->draws)
            if (draw.texture == texture->GetD3DTexture())
                draws.push_back(&draw);
        return draws;
    }

    RectangleTexture* atlas = nullptr;
    std::string _previous;
};

} // namespace maptest
