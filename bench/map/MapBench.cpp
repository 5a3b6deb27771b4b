// The world map's per-frame work over a full map of 86 levels: route points (each asks the profile for its
// challenge state), 86 challenge stars, eight tickets, the clock, the compass and pulsing lights, updated
// and drawn on the recording device (our code plus the recorder, no GPU).

#include "gui/GuiHost.h"
#include "map/MapItems.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>

namespace {

using Render::g_RenderDevice;

constexpr const char* kCountries[8] = {"WildWest", "Italy", "England", "China", "Scandinavia", "Japan", "Greece",
                                       "Africa"};
constexpr const char* kTicketTags[8] = {"america", "italy", "britain", "china", "scandinavia", "japan", "greece",
                                        "africa"};
constexpr int kLevels[8] = {6, 8, 12, 12, 12, 12, 12, 12};

class BenchHost : public Core::GuiHost {
public:
    RectangleTexture* GetTexture(const std::string& name) override
    {
        auto& texture = _textures[name];
        if (!texture) {
            texture = std::make_unique<RectangleTexture>(32, 32, 255);
            texture->Upload(true);
        }
        return texture.get();
    }

private:
    std::map<std::string, std::unique_ptr<RectangleTexture>> _textures;
};

D3D8::Recording& Recorder()
{
    static D3D8::Recording* recording = [] {
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        static BenchHost host;
        Core::SetGuiHost(&host);
        return D3D8::GetRecording(g_RenderDevice._device);
    }();
    return *recording;
}

// Every level of every country has a route point and a star; the lights pulse over four areas.
std::string FullMapItems()
{
    std::string xml = "<Items>";
    int absolute = 0;
    for (int country = 0; country < 8; ++country) {
        xml += std::string("<item textureId=\"#Ticket\"><attributes type=\"ticket\" tag=\"") + kTicketTags[country] +
               "\" effect=\"\" sound=\"\"/>"
               "<pos x=\"10\" y=\"10\"/><hole x=\"5\" y=\"5\"/></item>";
        for (int level = 1; level <= kLevels[country]; ++level) {
            ++absolute;
            const std::string at = "<pos x=\"" + std::to_string(90 * country + 7 * level) + "\" y=\"" +
                                   std::to_string(100 + 30 * level) + "\"/>";
            xml += std::string("<item textureId=\"#Dot\"><attributes type=\"routepoint\" country=\"") +
                   kCountries[country] + "\" lvl=\"" + std::to_string(level) + "\"/>" + at + "</item>";
            xml += "<item textureId=\"#Star\"><attributes type=\"star\" absLvl=\"" + std::to_string(absolute) +
                   "\"/>" + at + "</item>";
        }
    }
    for (const char* tag : {"area_1", "area_4", "area_b", "area_d"})
        xml += std::string("<item textureId=\"#Light\"><attributes type=\"light\" min=\"0\" max=\"255\" tag=\"") +
               tag + "\" add=\"1\"/><rect x=\"0\" y=\"0\" w=\"200\" h=\"200\"/></item>";
    for (const char* tag : {"hour", "minute", "second", "shaft"})
        xml += std::string("<item textureId=\"#Hand\"><attributes type=\"clockwork\" tag=\"") + tag + "\"/></item>";
    xml += "<item textureId=\"#Arrow\"><attributes type=\"compass\" tag=\"arrow\"/></item>";
    return xml + "</Items>";
}

void BM_MapFrame(benchmark::State& state)
{
    D3D8::Recording& recording = Recorder();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.maxStage = 8;
    player.maxLevel = 12;
    // Every other challenge done: half the stars shown, half the route points drawn.
    for (std::size_t i = 0; i < player.challenges.size(); ++i)
        player.challenges[i] = i % 2 ? 2 : 1;
    TiXmlDocument document;
    document.Parse(FullMapItems().c_str());
    Map::MapItems items;
    items.Load(*document.RootElement());
    items.ShowProgress();
    for (auto _ : state) {
        items.Update(1.0f / 60.0f, false, GamePoint{400, 300});
        items.DrawElements(false);
        items.DrawParts();
        items.DrawElements(true);
        recording.Forget();
    }
}
BENCHMARK(BM_MapFrame);

} // namespace

BENCHMARK_MAIN();
