/*
 * Checks the map's element kinds one by one. Map::AreaCurve reads the shared g_MapLightTime clock.
 * Map::CreateElement builds a light, shadow, texture, text or effect element from an item element
 * and its attributes child, which the fixture's Items parses out of an XML snippet. The element's
 * Update and Draw then run against the recording device. Clearing the recording just before
 * drawing lets DrawsOf pick out that draw's own quads by texture.
 */
#include "MapFixture.h"

#include "map/MapElements.h"

#include <cmath>

namespace maptest {
namespace {

class MapElementsTest : public MapTest {};

TEST_F(MapElementsTest, AreaCurvesFollowTheSharedClock)
{
    struct Case {
        const char* tag;
        float time;
        float expected;
    };
    // A tag with no curve, here "area_9" and the empty tag, gives 0 at any time. area_4 gives
    // exactly 1 at time 0.
    const Case cases[] = {
        {"area_1", 0.0f, 0.5f + 0.4f * std::sin(0.345f) + 0.2f * std::cos(3.423f)},
        {"area_1", 2.5f, 0.5f + 0.4f * std::sin(3.3f + 0.345f) + 0.2f * std::cos(1.23f + 3.423f)},
        {"area_2", 1.0f, 0.5f + 0.4f * std::sin(6.3f / 2.5f + 0.345f) + 0.2f * std::cos(0.23f / 2.5f + 2.423f)},
        {"area_3", 1.0f, 0.5f + 0.4f * std::sin(0.23f / 2.5f + 2.423f) - 0.2f * std::cos(6.3f / 2.5f + 0.345f)},
        {"area_4", 0.0f, 1.0f},
        {"area_5", 1.0f, 0.7f * std::sin(2.0f) * std::cos(1.2f)},
        {"area_a", 1.0f, 0.5f + 0.4f * std::sin(4.645f) + 0.2f * std::cos(8.653f)},
        {"area_b", 1.0f, 0.5f + std::sin(3.645f) - 0.6f * std::cos(7.153f)},
        {"area_c", 1.0f, 1.4f * std::sin(4.645f) + 0.2f * std::cos(4.653f)},
        {"area_d", 1.0f, std::fabs(0.5f + 0.4f * std::cos(5.2f) + 1.2f * std::sin(3.23f))},
        {"area_e", 1.0f, 0.5f + 0.4f * std::cos(4.645f) + 0.2f * std::cos(10.653f)},
        {"area_9", 1.0f, 0.0f},
        {"", 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Each case restarts the shared clock from zero, so AdvanceMapLightTime brings it to
        // exactly c.time and no case inherits an earlier case's time.
        g_MapLightTime = 0.0f;
        AdvanceMapLightTime(c.time);
        EXPECT_NEAR(Map::AreaCurve(c.tag), c.expected, 1e-4f) << c.tag << " at " << c.time;
    }
}

TEST_F(MapElementsTest, LightsAndShadowsPulseWithinTheirRangeAndLightsReportTheirType)
{
    // The four items below share this one 16 x 16 texture. That is why the draw checks further
    // down must tell the light from the shadow by their order in the recording.
    RectangleTexture* glow = AddTexture("#Glow", 16, 16);
    Items items(R"(<item textureId="#Glow"><attributes type="light" min="0" max="255" tag="area_1" add="1"/>
                    <rect x="10" y="20" w="30" h="40"/></item>
                  <item textureId="#Glow"><attributes type="light" min="51" max="255" tag="unknown" add="0"/>
                    <rect x="0" y="0" w="8" h="8"/></item>
                  <item textureId="#Glow"><attributes type="light" min="0" max="255" tag="area_4" add="0"/>
                    <rect x="0" y="0" w="8" h="8"/></item>
                  <item textureId="#Glow"><attributes type="shadow" min="0" max="255" tag="area_a" amp="3" multiply="1"/>
                    <rect x="5" y="6" w="7" h="8"/></item>)");
    std::vector<std::unique_ptr<Map::ElementBasic>> elements;
    // Items.Item(i) walks the item siblings in document order, so element i is built from the i-th
    // item in the snippet above.
    for (int i = 0; i < 4; ++i)
        elements.push_back(Map::CreateElement(items.Item(i), items.Attributes(i)));
    auto* areaLight = dynamic_cast<Map::ElementLight*>(elements[0].get());
    auto* plainLight = dynamic_cast<Map::ElementLight*>(elements[1].get());
    auto* strongLight = dynamic_cast<Map::ElementLight*>(elements[2].get());
    auto* shadow = dynamic_cast<Map::ElementShadow*>(elements[3].get());
    ASSERT_TRUE(areaLight && plainLight && strongLight && shadow);

    // Valid before the first frame.
    EXPECT_NEAR(areaLight->GetIntensity(), 0.44f, 0.01f);
    // 51 of 255 is 0.2: a light whose tag has no curve stays at its min. The area light's 0.44
    // checked just above is area_1's curve at time 0 over its 0..255 range: 0.5 + 0.4 sin 0.345 +
    // 0.2 cos 3.423 ≈ 0.5 + 0.135 − 0.192 ≈ 0.443.
    EXPECT_FLOAT_EQ(plainLight->GetIntensity(), 0.2f);
    EXPECT_FLOAT_EQ(strongLight->GetIntensity(), 1.0f) << "area_4 starts at 1 and is limited to 1";
    EXPECT_EQ(areaLight->GetType(), "light");
    // A shadow reports the base type "basic", not a type of its own.
    EXPECT_EQ(shadow->GetType(), "basic");
    // Here the shadow's amp of 3 scales the first cosine, where area_a's own curve uses 0.4 and
    // sines. The second term keeps area_a's 0.2 cos 3.423.
    EXPECT_NEAR(shadow->GetOffset(), 3.0f * std::cos(0.345f) + 0.2f * std::cos(3.423f), 1e-5f);

    for (float t : {0.7f, 3.1f, 11.0f, 40.0f}) {
        // The clock is set directly rather than advanced, so each pass checks the curves at an
        // absolute time t. The 0.016 s step given to Update does not enter the expected offset.
        g_MapLightTime = t;
        for (auto& element : elements)
            element->Update(0.016f);
        EXPECT_FLOAT_EQ(plainLight->GetIntensity(), 0.2f) << "an unknown tag keeps min at " << t;
        EXPECT_GE(strongLight->GetIntensity(), 0.0f);
        EXPECT_LE(strongLight->GetIntensity(), 1.0f);
        // The offset tracks t at angular rates 2.3 and 3.23. For example, at t = 0.7 it is 3
        // cos(1.955) + 0.2 cos(5.684).
        EXPECT_NEAR(shadow->GetOffset(), 3.0f * std::cos(2.3f * t + 0.345f) + 0.2f * std::cos(3.23f * t + 3.423f),
                    1e-4f);
    }

    // Back to time 0 with a zero step, so the alpha drawn below is computed at the same time that
    // GetIntensity reports.
    g_MapLightTime = 0.0f;
    for (auto& element : elements)
        element->Update(0.0f);
    // Forget empties the recording, so exactly the two draws that follow are left to count.
    recording->Forget();
    areaLight->Draw();
    shadow->Draw();
    const auto draws = DrawsOf(glow);
    ASSERT_EQ(draws.size(), 2u);
    // The light's alpha, additive, stretched over its rectangle.
    EXPECT_EQ(draws[0]->vertices[0].color >> 24, D3DCOLOR(int(areaLight->GetIntensity() * 255.0f)));
    // DestBlend ONE means the light adds onto what is already drawn.
    EXPECT_EQ(draws[0]->DestBlend(), DWORD(D3DBLEND_ONE));
    // The quad's corners must span the item's rect: x from 10 to 10 + 30 = 40 and y from 20 to 20
    // + 40 = 60.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : draws[0]->vertices) {
        minX = std::min(minX, v.eyeX), maxX = std::max(maxX, v.eyeX);
        minY = std::min(minY, v.eyeY), maxY = std::max(maxY, v.eyeY);
    }
    EXPECT_FLOAT_EQ(minX, 10.0f);
    EXPECT_FLOAT_EQ(maxX, 40.0f);
    EXPECT_FLOAT_EQ(minY, 20.0f);
    EXPECT_FLOAT_EQ(maxY, 60.0f);
    // A shadow with "multiply" 1 blends as an additive light does, shifted by its offset.
    EXPECT_EQ(draws[1]->DestBlend(), DWORD(D3DBLEND_ONE));
    // The shadow's first vertex sits at the rect's x of 5 plus the offset, so subtracting 5 leaves
    // the offset alone.
    EXPECT_NEAR(draws[1]->vertices[0].eyeX - 5.0f, shadow->GetOffset(), 1e-4f);
    // Drawing changes the device's vertex colour for the alpha, and must leave it opaque white for
    // whatever draws next.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu) << "colour back to opaque white";
    EXPECT_EQ(ErrorLines(), 0) << LogText();
}

TEST_F(MapElementsTest, ItemTypesMakeTheirElementsAndMissingPartsStayUndrawn)
{
    RectangleTexture* rock = AddTexture("#Rock", 20, 10);
    LoadTexts(R"(<text id="Sign"><string font="text">42</string></text>)");
    // Five items: a texture, a text, an effect, a type that is not an element, and a texture id
    // with no texture behind it.
    Items items(R"(<item textureId="#Rock"><attributes type="texture"/><pos x="30" y="40"/></item>
                  <item text="Sign"><attributes type="text"/><pos x="5" y="6"/></item>
                  <item><attributes type="effect" effect="Fire" x="2.5" y="-1"/><pos x="100" y="200"/></item>
                  <item textureId="#Rock"><attributes type="border"/></item>
                  <item textureId="#Nothing"><attributes type="texture"/></item>)");
    auto basic = Map::CreateElement(items.Item(0), items.Attributes(0));
    auto text = Map::CreateElement(items.Item(1), items.Attributes(1));
    auto effect = Map::CreateElement(items.Item(2), items.Attributes(2));
    // The "border" type yields no element at all. By contrast, the unknown texture id below still
    // yields an element and only logs its miss.
    EXPECT_EQ(Map::CreateElement(items.Item(3), items.Attributes(3)), nullptr) << "not an element type";
    auto missing = Map::CreateElement(items.Item(4), items.Attributes(4));
    ASSERT_TRUE(basic && text && effect && missing);
    EXPECT_EQ(basic->GetPosition(), GamePoint(30, 40));
    // The miss is logged exactly once, at creation, and is not repeated when the element draws.
    EXPECT_EQ(LogCount("no texture \"#Nothing\""), 1);

    auto* running = dynamic_cast<Map::ElementEffect*>(effect.get());
    ASSERT_NE(running->GetEffect(), nullptr);
    EXPECT_EQ(Particles(running->GetEffect()).GetName(), "Fire");
    // The effect stands at the item's position plus the attribute offset: 100 + 2.5 = 102.5 and
    // 200 − 1 = 199.
    EXPECT_FLOAT_EQ(Particles(running->GetEffect()).posX, 102.5f);
    EXPECT_FLOAT_EQ(Particles(running->GetEffect()).posY, 199.0f);

    recording->Forget();
    basic->Draw();
    missing->Draw();
    text->Draw();
    // The element without a texture draws nothing, so the rock texture is sampled only once, by
    // the first element at its pos x of 30.
    ASSERT_EQ(DrawsOf(rock).size(), 1u);
    EXPECT_FLOAT_EQ(DrawsOf(rock)[0]->vertices[0].eyeX, 30.0f);
    // Every font added by the fixture shares the atlas texture, so one atlas draw shows the "42"
    // string in its "text" font.
    EXPECT_EQ(DrawsOf(atlas).size(), 1u) << "the text drawn in its font";
}

} // namespace
} // namespace maptest
