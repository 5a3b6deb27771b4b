/*
 * Checks the fish school: how a FishTrack reads its keys and defaults from XML, how
 * FishSchool::Assign gives each fish its own randomly displaced closed loop, how Update moves a
 * fish through the track's segments until it dies, and how Draw renders two depth layers in
 * perspective and then restores render state. SetUp seeds the game random generator with 7, so the
 * random spreads are the same on every run. Track parses a snippet into a track, and FishAt builds
 * a single fish directly, bypassing Assign, so the drawing test controls every position.
 */
#include "screens/ScreensFixture.h"

#include "foundation/Random.h"
#include "menu/FishSchool.h"
#include "platform/d3d8/D3DX8Math.h"

namespace {

using Render::g_RenderDevice;

class FishSchoolTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        GameSrand(7);
    }
    static FishTrack Track(const std::string& xml)
    {
        TiXmlDocument document;
        FishTrack track;
        // widgetstest::Root hands the snippet's root element to Load.
        track.Load(widgetstest::Root(document, xml));
        return track;
    }
    // A fish at the start of a closed path whose first tangent points from `from` towards `to`.
    static SchoolFish FishAt(const Vec3& from, const Vec3& to, float phase)
    {
        SchoolFish fish;
        fish._alive = true;
        fish._phase = phase;
        // The third key mirrors `to` about `from`; for (100, 450, 0) and (200, 450, 0) it is (0,
        // 450, 0).
        fish._path.AddKey(from);
        fish._path.AddKey(to);
        fish._path.AddKey(from - (to - from));
        fish._path.CalculateGradient(true);
        return fish;
    }
};

TEST_F(FishSchoolTest, TrackReadsItsKeysWithDefaults)
{
    // The second key gives only x, so its y and z carry over; numFishes and timeScale fall back to
    // 120 and 1.
    const FishTrack plain = Track(R"(<FishTrack><key x="1" y="2" z="3" vx="4" vy="5" vz="6"/><key x="7"/></FishTrack>)");
    EXPECT_EQ(plain._numFishes, 120);
    EXPECT_EQ(plain._timeScale, 1.0f);
    ASSERT_EQ(plain._keys._keys.size(), 2u);
    EXPECT_EQ(plain._keys._keys[1].point, Vec3(7, 2, 3)) << "a missing attribute keeps the previous key's value";
    EXPECT_EQ(plain._offsets[1], Vec3(4, 5, 6));
    EXPECT_TRUE(plain.IsUsable());

    // Keys with no attributes at all start from the origin.
    const FishTrack tuned = Track(R"(<FishTrack numFishes="3" timeScale="0.5"><key/><key/></FishTrack>)");
    EXPECT_EQ(tuned._numFishes, 3);
    EXPECT_EQ(tuned._timeScale, 0.5f);
    EXPECT_EQ(tuned._keys._keys[0].point, Vec3());
}

TEST_F(FishSchoolTest, AssignGivesEveryFishItsOwnDisplacedLoop)
{
    // Three keys make two segments; vx, vy and vz bound how far each fish may shift that key on
    // each axis.
    const FishTrack track = Track(R"(<FishTrack numFishes="50" timeScale="2">
        <key x="0" y="0" z="0" vx="10" vy="20" vz="30"/>
        <key x="100" y="50" z="-100" vx="0" vy="0" vz="0"/>
        <key x="300" y="80" z="-50" vx="5" vy="5" vz="5"/></FishTrack>)");
    FishSchool school;
    school.Assign(track);
    ASSERT_EQ(school._fish.size(), 50u);
    EXPECT_EQ(school._segments, 2);
    EXPECT_EQ(school._timeScale, 2.0f);
    std::set<float> firstX;
    for (const auto& fish : school._fish) {
        EXPECT_TRUE(fish._alive);
        EXPECT_EQ(fish._segment, 0);
        EXPECT_EQ(fish._segmentCount, 2);
        EXPECT_GT(fish._t, 0.0f);
        EXPECT_LE(fish._t, 1.0f);
        EXPECT_GE(fish._scale, 0.7f);
        EXPECT_LT(fish._scale, 1.0f);
        EXPECT_GE(fish._color.a, 200);
        EXPECT_GE(fish._color.r, 220);
        // A copy of the first key closes the three-key track, giving four keys.
        ASSERT_EQ(fish._path._keys.size(), 4u) << "closed into a loop";
        EXPECT_EQ(fish._path._keys[3].point, fish._path._keys[0].point);
        for (std::size_t i = 0; i < 3; ++i) {
            const Vec3 shift = fish._path._keys[i].point - track._keys._keys[i].point;
            const Vec3& most = track._offsets[i];
            EXPECT_LE(std::fabs(shift.x), most.x + 0.001f);
            EXPECT_LE(std::fabs(shift.y), most.y + 0.001f);
            EXPECT_LE(std::fabs(shift.z), most.z + 0.001f);
        }
        firstX.insert(fish._path._keys[0].point.x);
    }
    // Since each fish's displacement is drawn separately, almost all 50 fish start at different x.
    EXPECT_GT(firstX.size(), 40u) << "each fish strays its own way";

    // A dead fish and a much smaller track check that Assign resizes the school and sets every
    // fish alive again.
    school._fish[0]._alive = false;
    school.Assign(Track(R"(<FishTrack numFishes="2"><key/><key x="5"/></FishTrack>)"));
    ASSERT_EQ(school._fish.size(), 2u);
    EXPECT_TRUE(school._fish[0]._alive) << "a new track revives the school";
}

TEST_F(FishSchoolTest, AFishSwimsTheTrackOnceThenVanishes)
{
    FishSchool school;
    school.Assign(Track(R"(<FishTrack numFishes="1" timeScale="0.5"><key/><key x="100"/><key x="200"/></FishTrack>)"));
    auto& fish = school._fish[0];
    fish._t = 0.0f;
    fish._phase = 0.0f;
    // Each 1.5 s step is scaled by 0.5 to 0.75: t goes 0.75, then 1.5 wraps into segment 1 at 0.5,
    // then 1.25 runs past the second and last segment.
    fish._speed = 1.0f / 1.14f;  // t grows by the scaled seconds
    // Scaled steps of 0.75: t 0.75, 0.5 (segment 1), then past the last track key.
    const struct {
        bool alive;
        int segment;
    } steps[] = {{true, 0}, {true, 1}, {false, 0}, {false, 0}};
    for (const auto& step : steps) {
        school.Update(1.5f);
        EXPECT_EQ(fish._alive, step.alive);
        EXPECT_EQ(fish._segment, step.segment);
    }
    // Four steps of 1.5 s at time scale 0.5 give 3 scaled seconds.
    EXPECT_NEAR(school._time, 3.0f, 1e-5f);
    EXPECT_GE(fish._phase, 0.0f);
    EXPECT_LE(fish._phase, 1.0f) << "even a long step keeps the wag phase within 0..1";
}

TEST_F(FishSchoolTest, DrawsInPerspectiveInTwoLayersAndPutsTheMatricesBack)
{
    FishSchool school;
    // Fish at z 0 and -60 belong to the front layer and z -61 to the back; the fourth fish is dead
    // and must not be drawn in either layer.
    school._fish.push_back(FishAt(Vec3(100, 450, 0), Vec3(200, 450, 0), 0.0f));
    school._fish.push_back(FishAt(Vec3(300, 300, -60), Vec3(400, 300, -60), 0.5f));
    school._fish.push_back(FishAt(Vec3(300, 300, -61), Vec3(400, 300, -61), 0.0f));
    school._fish.push_back(FishAt(Vec3(0, 0, 0), Vec3(1, 0, 0), 0.0f));
    school._fish.back()._alive = false;
    for (auto& fish : school._fish)
        fish._scale = 1.0f;
    school._fish[0]._color = Color{230, 240, 250, 210};

    // One draw before the school's records the projection in use, so it can be checked again
    // afterwards.
    g_RenderDevice.DrawQuad(0, 0, 1, 1);
    const D3DMATRIX projectionBefore = recording->draws.back().projection;
    recording->Forget();
    school.Draw(1);
    ASSERT_EQ(recording->draws.size(), 2u) << "z = -60 belongs to the front";
    school.Draw(0);
    ASSERT_EQ(recording->draws.size(), 3u);

    D3DXMATRIX perspective;
    // The expected projection is an off-center right-handed perspective with a near plane at 4 and
    // a far plane at 1000.
    D3DXMatrixPerspectiveOffCenterRH(&perspective, -4, 4, -3, 3, 4, 1000);
    EXPECT_EQ(std::memcmp(&recording->draws[0].projection, &perspective, sizeof(D3DMATRIX)), 0);

    // At z = 0 the view is the virtual screen: (100, 450) lands 100 px from the left, 150 from the top.
    const auto& near = recording->draws[0].vertices;
    EXPECT_NEAR(near[0].screenX, 100.0f, 0.01f);
    EXPECT_NEAR(near[0].screenY, 150.0f, 0.01f);
    // The vertex colour packs alpha, red, green and blue in that order.
    EXPECT_EQ(near[0].color, D3DCOLOR(210u << 24 | 230u << 16 | 240u << 8 | 250u));
    // The wag: k = -0.3 at phase 0 and +0.3 at phase 0.5, across a body of 15 along and 4.5 across.
    const struct {
        std::size_t draw;
        float k;
    } wags[] = {{0, -0.3f}, {1, 0.3f}};
    for (const auto& wag : wags) {
        const auto& v = recording->draws[wag.draw].vertices;
        EXPECT_NEAR(v[1].eyeX - v[0].eyeX, 15.0f, 1e-3f);
        EXPECT_NEAR(v[1].eyeY - v[0].eyeY, 4.5f * wag.k, 1e-3f);
        EXPECT_NEAR(v[2].eyeY - v[0].eyeY, 4.5f, 1e-3f);
    }

    // After drawing, the vertex colour is back to opaque white, and the next draw sees the old
    // projection, an untranslated world matrix and world matrix mode.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    g_RenderDevice.DrawQuad(0, 0, 1, 1);
    const auto& after = recording->draws.back();
    EXPECT_EQ(std::memcmp(&after.projection, &projectionBefore, sizeof(D3DMATRIX)), 0);
    EXPECT_FLOAT_EQ(after.world._41, 0.0f);
    EXPECT_EQ(g_RenderDevice._matrixMode, int(Render::kWorldMatrix));
}

TEST_F(FishSchoolTest, ATrackWithoutAPathLeavesTheSchoolEmpty)
{
    const struct {
        const char* xml;
        bool logged;
    } cases[] = {
        {R"(<FishTrack numFishes="10"/>)", true},
        {R"(<FishTrack numFishes="10"><key x="1"/></FishTrack>)", true},
        {R"(<FishTrack numFishes="0"><key/><key x="1"/></FishTrack>)", false},
        {R"(<FishTrack numFishes="-5"><key/><key x="1"/></FishTrack>)", false},
    };
    for (const auto& c : cases) {
        const int before = LogCount("FishTrack");
        FishSchool school;
        school.Assign(Track(c.xml));
        EXPECT_TRUE(school._fish.empty()) << c.xml;
        EXPECT_EQ(LogCount("FishTrack") > before, c.logged) << c.xml;
        // An empty school must draw nothing in either layer and survive an update.
        school.Update(1.0f);
        recording->Forget();
        school.Draw(0);
        school.Draw(1);
        EXPECT_TRUE(recording->draws.empty());
    }
}

} // namespace
