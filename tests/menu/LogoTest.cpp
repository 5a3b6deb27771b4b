/*
 * Checks the menu logo widget built from layout XML: how it reads its items and glow grid, how
 * lights weigh the grid nodes and push the blur, how its clock runs and renews lights, where
 * sparkles start, what it draws and what broken layouts still draw. The fixture installs LogoHost
 * as the GUI host so each texture id resolves to a picture made in SetUp. It routes effect
 * creation through MakeSparkle so each sparkle's position lands in g_sparkles, and it seeds the
 * game's random numbers so every run repeats. LogoXml fixes the positions whose numbers the tests
 * check.
 */
#include "screens/ScreensFixture.h"

#include "foundation/Random.h"
#include "gui/EffectObserver.h"
#include "gui/GuiHost.h"
#include "menu/Logo.h"

#include <map>

namespace {

using MainMenu::Logo;
using MainMenu::LogoLight;
using Render::g_RenderDevice;

// Serves the logo's pictures by id, as the resource manager would.
class LogoHost : public Core::GuiHost {
public:
    // Unknown ids give null, which is how the broken layouts below come to miss a picture.
    RectangleTexture* GetTexture(const std::string& name) override
    {
        const auto found = textures.find(name);
        return found == textures.end() ? nullptr : found->second.get();
    }
    // Keyed by the id as written in the XML, leading # included; SetUp fills it and the host owns
    // every picture.
    std::map<std::string, std::unique_ptr<RectangleTexture>> textures;
};

// Sparkles that never end and remember where they were put.
struct Sparkle {
    std::string name;
    float x = 0.0f, y = 0.0f;
};
// One entry per effect made, found by index rather than pointer so push_back can grow the vector
// under live effects; SetUp and each sparkle run clear it.
std::vector<Sparkle> g_sparkles;

// Never finishing, each sparkle lives as long as whoever holds it, so counts only grow;
// SetPosition writes into the sparkle's own slot.
class RecordingSparkle : public IEffect {
public:
    explicit RecordingSparkle(std::size_t index) : _index(index) {}
    void Update(float) override {}
    void Draw() override {}
    bool IsFinished() const override { return false; }
    void SetPosition(float x, float y) override
    {
        g_sparkles[_index].x = x;
        g_sparkles[_index].y = y;
    }

private:
    std::size_t _index;
};

// Appends first and hands out the new last index, so g_sparkles.size() equals the number of
// effects this maker has made since the last clear.
std::unique_ptr<IEffect> MakeSparkle(const std::string& name)
{
    g_sparkles.push_back({name});
    return std::make_unique<RecordingSparkle>(g_sparkles.size() - 1);
}

// glowChildren goes inside the lettersGlow item and stoneAPos replaces stone A's position. With
// the base picture 200 by 100 at (100, 100), stone A at (120, 150), B at (200, 120) and C at (260,
// 170) all lie on the base, which the sparkle and draw tests rely on.
std::string LogoXml(const std::string& glowChildren, const std::string& stoneAPos = R"(x="120" y="150")")
{
    return R"(<Logo name="L"><Items>
        <item textureId="#base"><attributes type="base"/><pos x="100" y="100"/></item>
        <item textureId="#letters"><attributes type="mainLetters"/><pos x="7" y="7"/></item>
        <item textureId="#glow"><attributes type="lettersGlow"/><pos x="110" y="105"/>)" +
           glowChildren + R"(</item>
        <item textureId="#stoneA"><attributes type="stoneA"/><pos )" + stoneAPos + R"(/></item>
        <item textureId="#stoneB"><attributes type="stoneB"/><pos x="200" y="120"/></item>
        <item textureId="#stoneC"><attributes type="stoneC"/><pos x="260" y="170"/></item>
        <item textureId="#base"><attributes type="shadow"/><pos x="0" y="0"/></item>
    </Items></Logo>)";
}

// A 4 by 4 cell grid, so 5 by 5 nodes and 16 glow cells, one blur picture and one light of size 2.
const std::string kGrid4 = R"(<nodes h="4" v="4"/><blur textureId="#blur"/><lights count="1" size="2"/>)";

// A light that stays at one place with one spread.
LogoLight StillLight(float x, float y, float spread)
{
    LogoLight light;
    light.x.AddKey(0.0f, x);
    light.y.AddKey(0.0f, y);
    light.spread.AddKey(0.0f, spread);
    return light;
}

class LogoTest : public screenstest::ScreensTest {
protected:
    // The sizes matter: stones are mapped onto grid nodes through the base's 200 by 100, and each
    // picture is filled with 255 and uploaded before the logo looks it up.
    void SetUp() override
    {
        ScreensTest::SetUp();
        const struct {
            const char* id;
            int w, h;
        } pictures[] = {{"#base", 200, 100}, {"#letters", 200, 100}, {"#glow", 160, 80}, {"#blur", 160, 80},
                        {"#stoneA", 20, 20}, {"#stoneB", 30, 20}, {"#stoneC", 20, 10}};
        for (const auto& p : pictures) {
            auto texture = std::make_unique<RectangleTexture>(p.w, p.h, uint8_t(255));
            texture->Upload(true);
            host.textures[p.id] = std::move(texture);
        }
        Core::SetGuiHost(&host);
        g_sparkles.clear();
        SetEffectMaker(&MakeSparkle);
        // A fixed seed, so the random light tracks and sparkle timers are the same on every run.
        GameSrand(7);
    }
    void TearDown() override
    {
        // The host is a member and dies with the fixture, so it is taken off before the base
        // teardown.
        Core::SetGuiHost(nullptr);
        ScreensTest::TearDown();
    }
    // operator[] adds an empty entry for an id SetUp did not make, returning null.
    RectangleTexture* Texture(const std::string& id) { return host.textures[id].get(); }

    LogoHost host;
};

// Rows in order: a plain grid, other counts with a fractional light size, zero and negative values
// falling back to 1, no children at all, and counts too large, capped at 64 columns and 32 lights
// with one log line for each; the empty row shows a missing blur or size logs nothing.
TEST_F(LogoTest, ReadsItemsAndKeepsCountsSane)
{
    const struct {
        std::string glowChildren;
        int columns, rows, lights;
        float size;
        int logLines;
    } cases[] = {
        {kGrid4, 4, 4, 1, 2.0f, 0},
        {R"(<nodes h="3" v="2"/><blur textureId="#blur"/><lights count="5" size="0.5"/>)", 3, 2, 5, 0.5f, 0},
        {R"(<nodes h="0" v="-4"/><blur textureId="#blur"/><lights count="0" size="-3"/>)", 1, 1, 1, 1.0f, 0},
        {"", 1, 1, 1, 1.0f, 0},  // no children at all
        {R"(<nodes h="100000" v="2"/><lights count="99999"/>)", 64, 2, 32, 1.0f, 2},
    };
    for (const auto& c : cases) {
        const int before = LogCount("Logo");
        auto logo = Make<Logo>(LogoXml(c.glowChildren));
        EXPECT_EQ(logo->Columns(), c.columns) << c.glowChildren;
        EXPECT_EQ(logo->Rows(), c.rows) << c.glowChildren;
        EXPECT_EQ(logo->Lights().size(), std::size_t(c.lights)) << c.glowChildren;
        EXPECT_FLOAT_EQ(logo->LightSize(), c.size) << c.glowChildren;
        EXPECT_EQ(LogCount("Logo"), before + c.logLines) << c.glowChildren;
        // The grid holds columns + 1 by rows + 1 nodes, so a grid of 1 by 1 cells still has four
        // corners.
        ASSERT_EQ(logo->GlowGrid().size(), std::size_t(c.columns + 1));
        ASSERT_EQ(logo->GlowGrid()[0].size(), std::size_t(c.rows + 1));
        // Node [columns][1] is on the right edge, one row up: for 4 by 4 cells u = 1 and v = 0.25,
        // and before any update its alpha is 1.
        const auto& corner = logo->GlowGrid()[c.columns][1];
        EXPECT_FLOAT_EQ(corner.u, 1.0f);
        EXPECT_FLOAT_EQ(corner.v, 1.0f / c.rows);
        EXPECT_FLOAT_EQ(corner.a, 1.0f);
        // Stones are read whatever the glow children say, so these hold in every row.
        EXPECT_EQ(logo->Stone(0).texture, Texture("#stoneA"));
        EXPECT_EQ(logo->Stone(2).x, 260);
        EXPECT_EQ(logo->Stone(2).y, 170) << "y is used as written";
    }
}

// One still light at the grid's centre with spread 1: the node under it gets 0.85, nodes 0.25 away
// half that, 0.425, and nodes 0.5 away nothing. Each blur node carries half its glow alpha and is
// pushed away from its brighter neighbour, 1.7 next to the centre and less further out.
TEST_F(LogoTest, LightsWeighTheNodesAndPushTheBlur)
{
    auto logo = Make<Logo>(LogoXml(kGrid4));
    logo->Lights() = {StillLight(0.5f, 0.5f, 1.0f)};
    logo->Update(0.1f);
    const auto& glow = logo->GlowGrid();
    const auto& blur = logo->BlurGrid();
    const struct {
        int c, r;
        float a, blurDx, blurDy;
    } cases[] = {
        {2, 2, 0.85f, 0.0f, 0.0f},      // under the light
        {1, 2, 0.425f, -1.7f, 0.0f},    // 0.25 away, pushed left by the brighter column 2
        {3, 2, 0.425f, 1.7f, 0.0f},
        {2, 3, 0.425f, 0.0f, 1.7f},
        {0, 2, 0.0f, -0.9229f, 0.0f},   // 0.5 away: dark, still pushed by column 1
        {0, 0, 0.0f, -0.2490f, -0.2490f},
        {4, 4, 0.0f, 0.2490f, 0.2490f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(glow[c.c][c.r].a, c.a, 1e-4f) << c.c << "," << c.r;
        // Every blur node is checked against half of its glow node.
        EXPECT_NEAR(blur[c.c][c.r].a, c.a * 0.5f, 1e-4f) << c.c << "," << c.r;
        EXPECT_NEAR(blur[c.c][c.r].dx, c.blurDx, 1e-3f) << c.c << "," << c.r;
        EXPECT_NEAR(blur[c.c][c.r].dy, c.blurDy, 1e-3f) << c.c << "," << c.r;
    }

    // Two lights on one spot: each adds half before the decay, so no node goes past 1.
    logo->Lights() = {StillLight(0.5f, 0.5f, 0.0f), StillLight(0.5f, 0.5f, 0.0f)};
    // With spread 0 every node ends at (0.5 × 0.85 + 0.5) × 0.85 = 0.78625, whatever the first
    // update left there, which stays below 1.
    logo->Update(0.1f);
    for (const auto& column : glow)
        for (const auto& node : column)
            EXPECT_NEAR(node.a, (0.5f * 0.85f + 0.5f) * 0.85f, 1e-5f);
}

// New lights have two or three keys per track ending at time 1, all values in [0, 1). Update(2.0)
// taking the clock from 0 to 3 shows it runs 1.5 times real time; five more seconds make 10.5, and
// the next update, even of zero, brings it back to 0.5, so the clock wraps every 10.
TEST_F(LogoTest, TimeRunsFasterWrapsAndRenewsLightsWithoutAJump)
{
    auto logo = Make<Logo>(LogoXml(R"(<nodes h="2" v="2"/><lights count="3" size="1"/>)"));
    for (const LogoLight& light : logo->Lights()) {
        for (const KeyTrack* track : {&light.x, &light.y, &light.spread}) {
            const auto& keys = track->Keys();
            ASSERT_TRUE(keys.size() == 2 || keys.size() == 3);
            EXPECT_FLOAT_EQ(keys.back().time, 1.0f);
            for (const auto& key : keys) {
                EXPECT_GE(key.value, 0.0f);
                EXPECT_LT(key.value, 1.0f);
            }
        }
    }
    logo->Update(2.0f);
    EXPECT_FLOAT_EQ(logo->LogoTime(), 3.0f);
    logo->Update(5.0f);  // 10.5: wraps on the next update
    // Copied before the wrapping update, which renews every light.
    const std::vector<LogoLight> old = logo->Lights();
    logo->Update(0.0f);
    EXPECT_NEAR(logo->LogoTime(), 0.5f, 1e-5f);
    for (std::size_t i = 0; i < old.size(); ++i) {
        const LogoLight& light = logo->Lights()[i];
        // Each renewed track starts where the old one ended, so lights do not jump at the wrap.
        EXPECT_FLOAT_EQ(light.x.GetValue(0.0f), old[i].x.GetValue(1.0f)) << i;
        EXPECT_FLOAT_EQ(light.y.GetValue(0.0f), old[i].y.GetValue(1.0f)) << i;
        EXPECT_FLOAT_EQ(light.spread.GetValue(0.0f), old[i].spread.GetValue(1.0f)) << i;
        const struct {
            const KeyTrack* track;
            float low, high;
        } tracks[] = {{&light.x, 0.25f, 0.75f}, {&light.y, 0.25f, 0.75f}, {&light.spread, 0.9f, 1.2f}};
        // Keys after the first come from narrower ranges: positions from 0.25 to 0.75, spread from
        // 0.9 to 1.2.
        for (const auto& t : tracks) {
            const auto& keys = t.track->Keys();
            ASSERT_TRUE(keys.size() == 2 || keys.size() == 3);
            for (std::size_t k = 1; k < keys.size(); ++k) {
                EXPECT_GE(keys[k].value, t.low);
                EXPECT_LT(keys[k].value, t.high);
            }
        }
    }
}

TEST_F(LogoTest, SparklesStartOnAStoneAndAreDeterministic)
{
    // Reseeds and clears before making a logo, so two runs with one seed must place the same
    // sparkles at the same spots.
    const auto runSparkles = [&](std::uint32_t seed) {
        GameSrand(seed);
        g_sparkles.clear();
        auto logo = Make<Logo>(LogoXml(kGrid4));
        const float first = logo->SparkleTimer();
        // The first sparkle waits between 3 and 8 s of logo time.
        EXPECT_GE(first, 3.0f);
        EXPECT_LT(first, 8.0f);
        for (int frame = 0; frame < 400; ++frame)  // 40 s of real time, 60 s of logo time
            logo->Update(0.1f);
        // Sparkles never finish, so the logo still holds every one made.
        EXPECT_EQ(logo->Sparkles().Size(), g_sparkles.size());
        return g_sparkles;
    };
    const std::vector<Sparkle> sparkles = runSparkles(11);
    ASSERT_GE(sparkles.size(), 7u);  // at most 8 s of logo time apart
    for (const Sparkle& s : sparkles) {
        EXPECT_EQ(s.name, "Menu_logo_stoneshine");
        // Each sparkle lies on one stone's picture: A is 20 by 20 at (120, 150), B 30 by 20 at
        // (200, 120), C 20 by 10 at (260, 170).
        const bool onA = s.x >= 120 && s.x < 140 && s.y >= 150 && s.y < 170;
        const bool onB = s.x >= 200 && s.x < 230 && s.y >= 120 && s.y < 140;
        const bool onC = s.x >= 260 && s.x < 280 && s.y >= 170 && s.y < 180;
        EXPECT_TRUE(onA || onB || onC) << s.x << "," << s.y;
    }
    const std::vector<Sparkle> again = runSparkles(11);
    ASSERT_EQ(again.size(), sparkles.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_FLOAT_EQ(again[i].x, sparkles[i].x);
        EXPECT_FLOAT_EQ(again[i].y, sparkles[i].y);
    }
}

// Draws one lit frame and checks each layer's picture, place, alpha and blend, then that the
// render state is as it was.
TEST_F(LogoTest, DrawsTheLayersInOrderAndPutsTheStateBack)
{
    auto logo = Make<Logo>(LogoXml(kGrid4));
    logo->Lights() = {StillLight(0.5f, 0.5f, 1.0f)};
    logo->Update(0.1f);
    g_RenderDevice.SetBlendMode(0);  // as the GUI draws
    // Drops the draws made so far so only this Draw is counted.
    recording->Forget();
    logo->Draw();

    const auto base = DrawsWith(Texture("#base"));
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(widgetstest::LowerLeft(*base[0]), std::make_pair(100.0f, 100.0f));
    const auto letters = DrawsWith(Texture("#letters"));
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(widgetstest::LowerLeft(*letters[0]), std::make_pair(100.0f, 100.0f)) << "drawn at the base";
    // The letters are drawn at alpha 180.
    EXPECT_EQ(widgetstest::Alpha(letters[0]->vertices[0].color), 180);

    const auto glow = DrawsWith(Texture("#glow"));
    // One draw per cell of the 4 by 4 grid, each blended over what lies beneath.
    ASSERT_EQ(glow.size(), 16u);
    int brightest = 0;
    for (const auto* draw : glow) {
        EXPECT_EQ(draw->DestBlend(), DWORD(D3DBLEND_INVSRCALPHA));
        for (const auto& vertex : draw->vertices)
            brightest = std::max(brightest, widgetstest::Alpha(vertex.color));
    }
    EXPECT_EQ(brightest, 216);  // trunc(0.85 * 255)
    // The first cell starts at the glow item's position.
    EXPECT_EQ(widgetstest::LowerLeft(*glow[0]), std::make_pair(110.0f, 105.0f));

    // Stone A at (120, 150) takes node (int(5 * 20 / 200), int(5 * 50 / 100)) = (0, 2): dark, so it
    // shines at full strength; stone C takes (4, 3), also dark.
    const auto stoneA = DrawsWith(Texture("#stoneA"));
    // Each stone draws twice: its picture blended normally, then a shine added on top whose alpha
    // falls as its node brightens.
    ASSERT_EQ(stoneA.size(), 2u);
    EXPECT_EQ(stoneA[0]->DestBlend(), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(stoneA[1]->DestBlend(), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(widgetstest::Alpha(stoneA[1]->vertices[0].color), 120);
    // Stone B at (200, 120) takes node (int(5 * 100 / 200), int(5 * 20 / 100)) = (2, 1), 0.25 from the light.
    const auto stoneB = DrawsWith(Texture("#stoneB"));
    ASSERT_EQ(stoneB.size(), 2u);
    // 0.425 at the node leaves (1 − 0.425) × 120, truncated to 69.
    EXPECT_EQ(widgetstest::Alpha(stoneB[1]->vertices[0].color), int((1.0f - 0.425f) * 120.0f));

    const auto blur = DrawsWith(Texture("#blur"));
    // Three blur draws for each of the 16 cells, all added.
    ASSERT_EQ(blur.size(), 48u);
    for (const auto* draw : blur)
        EXPECT_EQ(draw->DestBlend(), DWORD(D3DBLEND_ONE));

    // Draw must leave white vertex colour and normal blending, shown by the blend of the next
    // plain quad.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    g_RenderDevice.DrawQuad(0, 0, 4, 4);
    EXPECT_EQ(recording->draws.back().DestBlend(), DWORD(D3DBLEND_INVSRCALPHA));
}

// Each broken layout runs 200 updates of 0.1 s and then draws; the rows give how many glow and
// stone A draws remain.
TEST_F(LogoTest, BadLayoutsDrawWhatTheyCan)
{
    const struct {
        std::string xml;
        int glowDraws, stoneADraws;
    } cases[] = {
        // Far outside the base picture: takes the nearest edge node.
        {LogoXml(kGrid4, R"(x="5000" y="-900")"), 16, 2},
        // No glow item: no grids, no overlays.
        {R"(<Logo name="L"><Items>
            <item textureId="#stoneA"><attributes type="stoneA"/><pos x="1" y="2"/></item></Items></Logo>)", 0, 1},
        // No base picture to place the stones in.
        {R"(<Logo name="L"><Items>
            <item textureId="#glow"><attributes type="lettersGlow"/><pos x="0" y="0"/><nodes h="2" v="2"/></item>
            <item textureId="#stoneA"><attributes type="stoneA"/><pos x="1" y="2"/></item></Items></Logo>)", 4, 1},
        // Missing pictures are error lines and are skipped.
        {R"(<Logo name="L"><Items>
            <item textureId="#nothing"><attributes type="base"/><pos x="0" y="0"/></item>
            <item textureId="#glow"><attributes type="lettersGlow"/><pos x="0" y="0"/><blur textureId="#none"/></item>
            </Items></Logo>)", 1, 0},
        {R"(<Logo name="L"/>)", 0, 0},
    };
    // Counts are per case, since the recording is cleared just before each Draw, and every case
    // must leave the vertex colour white.
    for (const auto& c : cases) {
        auto logo = Make<Logo>(c.xml);
        for (int frame = 0; frame < 200; ++frame)
            logo->Update(0.1f);
        recording->Forget();
        logo->Draw();
        EXPECT_EQ(DrawsWith(Texture("#glow")).size(), std::size_t(c.glowDraws)) << c.xml;
        EXPECT_EQ(DrawsWith(Texture("#stoneA")).size(), std::size_t(c.stoneADraws)) << c.xml;
        EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    }
    // Counted over all rows: each missing picture is logged once.
    EXPECT_EQ(LogCount("#nothing"), 1);
    EXPECT_EQ(LogCount("#none"), 1);

    const int before = LogCount("lettersGlow");
    // The extra text closes the first glow item early and opens a second lettersGlow item with a 9
    // by 9 grid, which LogoXml's own closing tag ends.
    auto twice = Make<Logo>(LogoXml(kGrid4 + R"(</item><item textureId="#blur"><attributes type="lettersGlow"/>
        <pos x="0" y="0"/><nodes h="9" v="9"/>)"));
    EXPECT_EQ(twice->Columns(), 4) << "the first glow item counts";
    EXPECT_EQ(LogCount("lettersGlow"), before + 1);
}

// The global effect observer runs the sparkles, yet they belong to the logo: 10 s of real time, 15
// of logo time, is past the latest first sparkle, and dropping the logo leaves the observer
// nothing to run after its next update.
TEST_F(LogoTest, SparklesGoWithTheLogo)
{
    g_EffectObserver.Update(0.0f);  // drops what earlier widgets left
    auto logo = Make<Logo>(LogoXml(kGrid4));
    for (int frame = 0; frame < 100; ++frame)
        logo->Update(0.1f);
    ASSERT_FALSE(logo->Sparkles().Empty());
    g_EffectObserver.Update(0.1f);
    EXPECT_EQ(g_EffectObserver.RunningCount(), logo->Sparkles().Size());
    logo.reset();
    g_EffectObserver.Update(0.1f);
    EXPECT_EQ(g_EffectObserver.RunningCount(), 0u);
}

} // namespace
