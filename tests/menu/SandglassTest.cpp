/*
 * Checks the menu's sandglass and waterfall on the recording device. Each stream item is repeated
 * count times. Its texture repeat is the rect height divided by the texture height, rounded down.
 * Its speed and alpha are random, and its v offsets scroll by speed times elapsed time. Both
 * scenes read an effects file when constructed and start each listed effect at its position. A
 * missing or broken file is logged and leaves them without effects. The waterfall draws one more
 * quad once a stone mask is loaded.
 */
#include "SceneFixture.h"

#include "menu/MenuSandglass.h"

namespace {

using namespace MainMenu;
using scenetest::FadedTracks;
using scenetest::SceneTest;
using scenetest::Started;

class SandglassTest : public SceneTest {};

TEST_F(SandglassTest, StreamsRepeatTheirTextureAndScrollAtTheirOwnSpeed)
{
    Picture("#sand64", 16, 64);
    Picture("#sand128", 16, 128);
    MenuSandglass glass(dir + "/none.xml");
    glass.Load(Item(R"(<item textureId="#sand64"><attributes part="stream" count="3"/><pos x="10" y="20"/>
        <rect w="30" h="100"/></item>)"));
    glass.Load(Item(R"(<item textureId="#sand128"><attributes part="stream" count="1"/><pos x="0" y="0"/>
        <rect w="30" h="100"/></item>)"));
    const auto& streams = glass.Streams();
    // Three streams from the first item and one from the second.
    ASSERT_EQ(streams.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(streams[i].repeat, 1.0f) << "100 div 64";
        EXPECT_EQ(streams[i].x0, 10.0f);
        // The right edge is x + w = 10 + 30, and the bottom is y + h = 20 + 100.
        EXPECT_EQ(streams[i].x1, 40.0f);
        EXPECT_EQ(streams[i].y1, 120.0f);
        EXPECT_GE(streams[i].speed, 0.2f);
        EXPECT_LT(streams[i].speed, 0.4f);
        EXPECT_GE(streams[i].alpha, 0.4f);
        EXPECT_LT(streams[i].alpha, 0.8f);
    }
    // Speeds are random per stream, and the fixture's fixed seed keeps them the same on every run.
    EXPECT_NE(streams[0].speed, streams[1].speed);
    EXPECT_EQ(streams[3].repeat, 0.0f) << "100 div 128";

    // After 2.5 s in total, a stream of speed 0.3 starts at v = 1 - 0.75 = 0.25 and ends one
    // repeat further.
    glass.Update(2.0f);
    glass.Update(0.5f);
    EXPECT_EQ(FadedTracks(), std::vector<std::string>{"SandglassFlow"}) << "the sound starts once";
    for (const auto& stream : streams) {
        EXPECT_NEAR(stream.vStart, 1.0f - 2.5f * stream.speed, 1e-5f);
        EXPECT_FLOAT_EQ(stream.vEnd, stream.vStart + stream.repeat);
    }

    recording->Forget();
    glass.Draw();
    ASSERT_EQ(recording->draws.size(), 4u);
    // The vertex alpha is the stream's alpha scaled to 255 and truncated. Wrap addressing on U
    // lets the repeat tile the texture, and the vertex colour is white again after drawing.
    EXPECT_EQ(widgetstest::Alpha(recording->draws[0].vertices[0].color), int(streams[0].alpha * 255.0f));
    EXPECT_EQ(recording->draws[0].stage0[D3DTSS_ADDRESSU], DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(SandglassTest, EffectFilesGoodMissingAndBroken)
{
    // The sandglass reads <effect> elements with a <pos> child. The waterfall reads <aboveeffect>
    // and <undereffect> with x and y attributes, so the 99 in the pos child is not used.
    const std::string sandglass = WriteFile("sandglass.xml", R"(<Effects>
        <effect name="Dust"><pos x="12" y="34"/></effect><effect name="Glint"><pos x="1" y="2"/></effect></Effects>)");
    const std::string waterfall = WriteFile("waterfall.xml", R"(<Effects>
        <aboveeffect name="Mist" x="5" y="6"/><undereffect name="Fall" x="7" y="8"><pos x="99" y="99"/></undereffect>
        </Effects>)");
    const std::string broken = WriteFile("broken.xml", "<Effects><effect name=");
    {
        MenuSandglass glass(sandglass);
        ASSERT_EQ(Started().size(), 2u);
        EXPECT_EQ(Started()[0].name, "Dust");
        EXPECT_EQ(Started()[0].x, 12.0f);
        EXPECT_EQ(Started()[0].y, 34.0f);
        EXPECT_EQ(glass.Effects().Size(), 2u);
    }
    Started().clear();
    {
        // Under effects first, x and y read from the element itself.
        MenuWaterfall fall(waterfall);
        ASSERT_EQ(Started().size(), 2u);
        EXPECT_EQ(Started()[0].name, "Fall");
        EXPECT_EQ(Started()[0].x, 7.0f);
        EXPECT_EQ(Started()[1].name, "Mist");
        EXPECT_EQ(fall.Under().Size(), 1u);
        EXPECT_EQ(fall.Above().Size(), 1u);
    }
    Started().clear();
    // Two unreadable files, each opened by both scenes, give four log lines. Updating and drawing
    // with no effects must still work.
    const int before = LogCount("cannot be read");
    for (const std::string& file : {dir + "/missing.xml", broken}) {
        MenuSandglass glass(file);
        MenuWaterfall fall(file);
        glass.Update(0.1f);
        glass.Draw();
        EXPECT_EQ(glass.Effects().Size(), 0u);
        EXPECT_EQ(fall.Under().Size(), 0u);
    }
    EXPECT_EQ(LogCount("cannot be read"), before + 4);
    EXPECT_TRUE(Started().empty());
}

TEST_F(SandglassTest, WaterfallDrawsItsEffectsOnlyWithAStoneMask)
{
    Picture("#mask", 32, 32);
    Picture("#border", 32, 32);
    const std::string file = WriteFile("fall.xml", R"(<E><undereffect name="Fall" x="7" y="8"/></E>)");
    MenuWaterfall fall(file);
    fall.Load(Item(R"(<item textureId="#border"><attributes part="frontborder"/><pos x="1" y="1"/></item>)"));
    // The first update of zero seconds and the next of 0.1 s together fade the waterfall noise in
    // once.
    fall.Update(0.0f);
    fall.Update(0.1f);
    EXPECT_EQ(FadedTracks(), std::vector<std::string>{"waterfallNoise"});
    recording->Forget();
    fall.Draw();
    EXPECT_EQ(recording->draws.size(), 1u) << "only the front border";
    fall.Load(Item(R"(<item textureId="#mask"><attributes part="stonemask"/><pos x="1" y="1"/></item>)"));
    recording->Forget();
    fall.Draw();
    EXPECT_EQ(recording->draws.size(), 2u);
}

} // namespace
