/*
 * Checks the Wave widget. Load reads a size, a segment count, a position and a profile of keys,
 * builds a rest strip with two vertices per row and closes the keys into a loop. Update shifts
 * each row sideways by the profile at the current phase, scaled by how far the row lies from row
 * 0. Draw renders the strip as one triangle strip at the position, using the "#VODOR" texture from
 * the host. The tests read the widget's fields directly.
 */
#include "screens/ScreensFixture.h"

#include "menu/OneTextureHost.h"
#include "menu/Wave.h"

namespace {

using Render::g_RenderDevice;

class WaveTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The host serves only "#VODOR"; resetting it later takes that texture away from any wave
        // loaded afterwards.
        host = std::make_unique<menutest::OneTextureHost>("#VODOR");
        texture = host->texture.get();
    }
    void TearDown() override
    {
        host.reset();
        ScreensTest::TearDown();
    }
    static std::unique_ptr<Wave> Load(const std::string& xml)
    {
        TiXmlDocument document;
        auto wave = std::make_unique<Wave>();
        wave->Load(widgetstest::Root(document, xml));
        return wave;
    }
    std::unique_ptr<menutest::OneTextureHost> host;
    RectangleTexture* texture = nullptr;
};

TEST_F(WaveTest, BuildsAStripOfRows)
{
    // Without attributes a wave has 50 segments, so 51 rows, and is 128 by 128 at (0, 0); a count
    // of 3 gives 4 rows.
    const struct {
        const char* xml;
        int rows;
        float width, height;
        int x, y;
    } cases[] = {
        {R"(<Wave><key value="0"/><key value="1"/></Wave>)", 51, 128, 128, 0, 0},
        {R"(<Wave width="20" height="60" count="3"><position x="7" y="500"/><key value="0"/><key value="1"/></Wave>)",
         4, 20, 60, 7, 500},
    };
    for (const auto& c : cases) {
        const auto wave = Load(c.xml);
        EXPECT_EQ(wave->_rows, c.rows) << c.xml;
        EXPECT_EQ(wave->_x, c.x);
        EXPECT_EQ(wave->_y, c.y) << "used as written";
        const auto& v = wave->_restMesh._vertices;
        ASSERT_EQ(v.size(), std::size_t(2 * c.rows));
        EXPECT_EQ(wave->_restMesh._primitiveCount, 2 * (c.rows - 1));
        // Row k lies k/(rows − 1) of the way down. Its left vertex is at x 0 and its right vertex
        // at the width, v runs from 0 to 1, and the colour is white.
        for (int k = 0; k < c.rows; ++k) {
            const float along = float(k) / float(c.rows - 1);
            EXPECT_EQ(v[2 * k].x, 0.0f);
            EXPECT_EQ(v[2 * k + 1].x, c.width);
            EXPECT_NEAR(v[2 * k].y, along * c.height, 1e-4f);
            EXPECT_NEAR(v[2 * k + 1].v, along, 1e-6f);
            EXPECT_EQ(v[2 * k + 1].u, 1.0f);
            EXPECT_EQ(v[2 * k].color, 0xFFFFFFFFu);
        }
        EXPECT_EQ(wave->_mesh._vertices.size(), v.size());
        // Two keys become three, with the first repeated at the end.
        EXPECT_EQ(wave->_keys.GetKeyCount(), 3) << "closed into a loop";
    }
}

TEST_F(WaveTest, RowsSwayMoreTowardsTheTip)
{
    // A flat profile of 10: every row swings by 10 times its amplitude, k / 30 up to 1.
    const auto wave = Load(R"(<Wave count="40"><key value="10"/><key value="10"/><key value="10"/></Wave>)");
    wave->Update(0.25f);
    const auto& rest = wave->_restMesh._vertices;
    const auto& now = wave->_mesh._vertices;
    const struct {
        int row;
        float sway;
    } rows[] = {{0, 0.0f}, {1, 10.0f / 30}, {15, 5.0f}, {30, 10.0f}, {40, 10.0f}};
    // Both vertices of a row shift alike and y is untouched, so the rows slide without stretching.
    for (const auto& r : rows) {
        EXPECT_NEAR(now[2 * r.row].x - rest[2 * r.row].x, r.sway, 1e-4f) << r.row;
        EXPECT_NEAR(now[2 * r.row + 1].x - rest[2 * r.row + 1].x, r.sway, 1e-4f) << r.row;
        EXPECT_EQ(now[2 * r.row].y, rest[2 * r.row].y);
    }

    // One segment: row 0 stays still and row 1 swings with a thirtieth of the profile.
    const auto small = Load(R"(<Wave count="1"><key value="0"/><key value="6"/></Wave>)");
    ASSERT_EQ(small->_rows, 2);
    for (int i = 0; i < 40; ++i) {
        small->Update(0.3f);
        EXPECT_EQ(small->_mesh._vertices[0].x, 0.0f);
        // Vertex 2 is the left end of row 1, and its swing never goes beyond 6/30 = 0.2.
        EXPECT_LE(std::fabs(small->_mesh._vertices[2].x), 6.0f / 30 + 1e-4f);
    }
}

TEST_F(WaveTest, PhaseRepeatsEveryTenSecondsOverTheTimeScale)
{
    const auto wave = Load(R"(<Wave timeScale="2"><key value="0"/><key value="3"/><key value="-2"/></Wave>)");
    // With timeScale 2 the phase grows by 0.2 per second, so a full cycle takes 5 s.
    wave->Update(1.0f);
    const std::vector<Render::Vertex> first = wave->_mesh._vertices;
    EXPECT_NEAR(wave->_phase, 0.2f, 1e-5f);
    // 50 steps of 0.1 s add exactly one cycle, so the phase and the mesh return to where they were
    // after the first second.
    for (int i = 0; i < 50; ++i)
        wave->Update(0.1f);
    EXPECT_NEAR(wave->_phase, 0.2f, 1e-4f);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_NEAR(wave->_mesh._vertices[i].x, first[i].x, 1e-2f) << i;
    // Even a very long step leaves the phase within [0, 1).
    wave->Update(1000.5f);
    EXPECT_GE(wave->_phase, 0.0f);
    EXPECT_LT(wave->_phase, 1.0f);
}

TEST_F(WaveTest, DrawsTheStripAtItsPosition)
{
    // Four segments make five rows and so eight triangles.
    const auto wave = Load(R"(<Wave count="4"><position x="30" y="40"/><key value="0"/><key value="1"/></Wave>)");
    wave->Update(0.5f);
    recording->Forget();
    wave->Draw();
    ASSERT_EQ(recording->draws.size(), 1u);
    const auto& draw = recording->draws[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.primitiveCount, 8u);
    EXPECT_EQ(draw.texture, texture->GetD3DTexture());
    EXPECT_EQ(widgetstest::LowerLeft(draw).second, 40.0f);
    // The position is applied when drawing, and the following quad shows that the translation is
    // not left behind.
    EXPECT_FLOAT_EQ(draw.vertices[0].eyeX, 30.0f);
    g_RenderDevice.DrawQuad(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(recording->draws.back().world._41, 0.0f);
}

TEST_F(WaveTest, BadStripsAreLoggedAndHarmless)
{
    // Fewer than two keys keep the default 51 rows. A count below 1 falls back to one segment, and
    // a huge count is capped at 4096 segments, so 4097 rows. Each of these is logged once, and
    // Update and Draw still run.
    const struct {
        const char* xml;
        const char* logged;
        int rows;
    } cases[] = {
        {R"(<Wave/>)", "fewer than two keys", 51},
        {R"(<Wave><key value="4"/></Wave>)", "fewer than two keys", 51},
        {R"(<Wave count="0"><key value="0"/><key value="1"/></Wave>)", "segment count 0", 2},
        {R"(<Wave count="-7"><key value="0"/><key value="1"/></Wave>)", "segment count -7", 2},
        {R"(<Wave count="99999999"><key value="0"/><key value="1"/></Wave>)", "segment count 99999999", 4097},
    };
    for (const auto& c : cases) {
        const int before = LogCount(c.logged);
        const auto wave = Load(c.xml);
        EXPECT_EQ(LogCount(c.logged), before + 1) << c.xml;
        EXPECT_EQ(wave->_rows, c.rows) << c.xml;
        wave->Update(3.0f);
        wave->Draw();
    }
    // With only one key, the rows never move from their rest places.
    const auto still = Load(R"(<Wave><key value="4"/></Wave>)");
    still->Update(2.0f);
    EXPECT_EQ(still->_mesh._vertices[100].x, still->_restMesh._vertices[100].x);

    // Without the host the texture is missing: Load logs it once, and Draw then draws nothing.
    host.reset();
    const auto bare = Load(R"(<Wave><key value="0"/><key value="1"/></Wave>)");
    EXPECT_EQ(LogCount("VODOR"), 1);
    recording->Forget();
    bare->Update(1.0f);
    bare->Draw();
    EXPECT_TRUE(recording->draws.empty());
}

} // namespace
