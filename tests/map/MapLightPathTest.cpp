/*
 * Checks the map's light path against the file SetUp writes. It covers reading the route, delay
 * range, jump time, effect names and stage table, and runs that hop a light from point to point
 * with a burst at each. It also covers the countdown that picks runs from the player's progress,
 * and stretches outside the route or an unreadable file. Each Map::MapLightPath reads
 * MapLightPath.xml when it is built, so the file must exist before the object is made. Time passes
 * only through Update with explicit seconds, and SetCountdown(100) keeps the countdown from
 * starting a run of its own during a test.
 */
#include "MapFixture.h"

#include "map/MapLightPath.h"

namespace maptest {
namespace {

// Route of five points: two stage points around three level points.
constexpr const char* kPath = R"(<MapLightPath>
  <Stages>
    <stage num="0" first="1" last="2"/><stage num="1" first="2" last="4"/><stage num="2" first="4" last="5"/>
    <stage num="7" first="5" last="5"/>
  </Stages>
  <Params><delay min="5" max="2"/><jumptime value="0.5"/><dispersion xmin="-3" xmax="3" ymin="-2" ymax="2"/></Params>
  <Route>
    <point x="10" y="100" size="0"/><point x="40" y="110" size="1"/><point x="70" y="120" size="1"/>
    <point x="100" y="130" size="1"/><point x="130" y="140" size="0"/>
  </Route>
  <Effects>
    <effect type="routelight" name="Old"/><effect type="routelight" name="Light"/>
    <effect type="lvlpoint" name="LevelBurst"/><effect type="stagepoint" name="StageBurst"/>
    <effect type="sparkle" name="Ignored"/>
  </Effects>
</MapLightPath>)";

class MapLightPathTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // Written after the base SetUp and before any test builds a path; the last test overwrites
        // it with a broken file before building one more path.
        WriteFile("MapLightPath.xml", kPath);
    }
    // The names of the bursts (every effect but the light) in the order they started.
    static std::vector<std::string> Bursts(const Map::MapLightPath& path)
    {
        std::vector<std::string> names;
        for (const std::string& name : EffectNames(path.Effects()))
            if (name != "Light")
                names.push_back(name);
        return names;
    }
};

TEST_F(MapLightPathTest, ReadsTheRouteTimingAndEffectNames)
{
    Map::MapLightPath path;
    ASSERT_EQ(path.Route().size(), 5u);
    EXPECT_EQ(path.Route()[3].x, 100);
    EXPECT_EQ(path.Route()[4].size, 0);
    // The file gives min="5" and max="2"; the reader puts the smaller value in min.
    EXPECT_FLOAT_EQ(path.GetDelayMin(), 2.0f) << "min and max swapped";
    EXPECT_FLOAT_EQ(path.GetDelayMax(), 5.0f);
    EXPECT_FLOAT_EQ(path.GetJumpTime(), 0.5f);
    EXPECT_EQ(path.EffectName("routelight"), "Light") << "a later element replaces an earlier one";
    EXPECT_EQ(path.EffectName("lvlpoint"), "LevelBurst");
    EXPECT_EQ(path.EffectName("stagepoint"), "StageBurst");
    EXPECT_EQ(path.Stage(1).last, 4);
    // The file has stages 0, 1, 2 and 7; asking for 5 adds an entry instead of failing, which the
    // last test relies on when it assigns to Stage(3).
    EXPECT_EQ(path.Stage(5).first, 0) << "an entry not in the file is made as (0, 0)";
    EXPECT_EQ(ErrorLines(), 0) << LogText();
}

TEST_F(MapLightPathTest, ARunHopsPointByPointWithABurstAtEachAndLandsOnTheLast)
{
    Map::MapLightPath path;
    // Indices are 0-based into the route, so the run covers (10,100), (40,110) and (70,120); point
    // 1 has size 0 and gives a stage burst, the others have size 1.
    path.StartRun(0, 2);
    path.SetCountdown(100.0f);
    path.Update(0.0f);
    ASSERT_NE(path.GetLight(), nullptr);
    EXPECT_EQ(Bursts(path), (std::vector<std::string>{"StageBurst"})) << "point 1 has size 0";
    EXPECT_EQ(path.GetHopStart(), GamePoint(10, 100));
    const GamePoint firstTarget = path.GetHopTarget();
    // The dispersion allows x from -3 to 3 and y from -2 to 2 around the point, hence these
    // tolerances.
    EXPECT_NEAR(firstTarget.x, 40, 3);
    EXPECT_NEAR(firstTarget.y, 110, 2);

    // Half-way through the first hop the light is half-way to the drifted target.
    path.Update(0.25f);
    // With jumptime 0.5, 0.25 s is half a hop, so x is the mean of the start 10 and the drifted
    // target.
    EXPECT_NEAR(Particles(path.GetLight()).posX, (10.0f + float(firstTarget.x)) / 2.0f, 1e-3f);
    // 0.25 + 0.26 = 0.51 s passes the 0.5 s hop and ends it.
    path.Update(0.26f);
    EXPECT_EQ(Bursts(path), (std::vector<std::string>{"StageBurst", "LevelBurst"})) << "point 2 after the first hop";
    EXPECT_EQ(path.GetCurrent(), 1);
    EXPECT_EQ(path.GetHopStart(), firstTarget) << "the light was put on the hop's target";
    EXPECT_NEAR(path.GetHopTarget().x, 40, 3) << "the second hop drifts around point 2";

    path.Update(0.51f);
    EXPECT_EQ(Bursts(path).size(), 3u) << "point 3 after the second hop";
    EXPECT_EQ(path.GetHopTarget(), GamePoint(70, 120)) << "the last hop lands exactly";
    // A further 0.51 s completes the third hop, yet the run stays marked running until the next
    // Update.
    path.Update(0.51f);
    EXPECT_TRUE(path.IsRunning());
    EXPECT_NE(path.GetLight(), nullptr) << "the run ends in the frame after the third hop";
    path.Update(0.01f);
    EXPECT_FALSE(path.IsRunning());
    EXPECT_FALSE(path.IsStarted());
    EXPECT_EQ(path.GetLight(), nullptr);
    EXPECT_EQ(Bursts(path).size(), 3u);
}

TEST_F(MapLightPathTest, AOnePointStretchBurstsOnceAndHoldsTheLightForOneJump)
{
    Map::MapLightPath path;
    // A stretch of the single last point (130,140), whose size 0 gives one stage burst.
    path.StartRun(4, 4);
    path.SetCountdown(100.0f);
    path.Update(0.0f);
    EXPECT_EQ(Bursts(path), (std::vector<std::string>{"StageBurst"}));
    EXPECT_EQ(path.GetHopTarget(), GamePoint(130, 140));
    // 0.3 s is inside the 0.5 s jump, and the light stays on the point instead of moving.
    path.Update(0.3f);
    EXPECT_FLOAT_EQ(Particles(path.GetLight()).posX, 130.0f);
    path.Update(0.3f);
    EXPECT_TRUE(path.IsRunning());
    path.Update(0.01f);
    EXPECT_FALSE(path.IsRunning());
    EXPECT_EQ(Bursts(path).size(), 1u);
}

TEST_F(MapLightPathTest, TheCountdownStartsRunsFromTheProgressAndNeverASecondOne)
{
    // With progress at stage 1, level 1 the stretch is taken from the stage table read from the
    // file.
    Player().maxStage = 1;
    Player().maxLevel = 1;
    Map::MapLightPath path;
    path.Update(0.0f);
    ASSERT_TRUE(path.IsRunning()) << "a countdown of 0 starts a run in the first frame";
    // Every stretch of these stages lies inside points 1..5, so the run covers a part of the route.
    EXPECT_GE(path.GetFirst(), 0);
    EXPECT_LE(path.GetLast(), 4);
    EXPECT_LE(path.GetFirst(), path.GetLast());
    const float countdown = path.GetCountdown();
    // The new delay lies in the ordered range of 2 to 5 s read from the file.
    EXPECT_GE(countdown, 2.0f);
    EXPECT_LE(countdown, 5.0f);
    const int first = path.GetFirst(), last = path.GetLast();
    path.SetCountdown(0.0f);
    path.Update(0.01f);
    EXPECT_EQ(path.GetFirst(), first) << "an expiring countdown during a run only draws a new delay";
    EXPECT_EQ(path.GetLast(), last);
    // At least 2 s were drawn, so more than 1 s remains after 0.01 s; keeping the expired 0 would
    // fail this.
    EXPECT_GT(path.GetCountdown(), 1.0f);

    // Restart ends the run, drops the light, stops every effect and draws a fresh delay.
    path.Restart();
    EXPECT_FALSE(path.IsRunning());
    EXPECT_EQ(path.GetLight(), nullptr);
    for (IEffect* effect : path.Effects()->Effects())
        EXPECT_TRUE(Particles(effect).GetSystem(0).IsFinished()) << "every effect stopped";
    EXPECT_GE(path.GetCountdown(), 2.0f);
    EXPECT_EQ(ErrorLines(), 0) << LogText();
}

TEST_F(MapLightPathTest, StretchesOutsideTheRouteAreCutOrSkippedWithAnErrorLine)
{
    // Stage 3 is not in the file: (0, 0) makes a point number 0, which wraps past the route.
    Player().maxStage = 3;
    Player().maxLevel = 2;
    // Twelve fresh paths are tried; each then runs 400 frames of 0.05 s, which is 20 s of updates.
    for (int run = 0; run < 12; ++run) {
        Map::MapLightPath path;
        path.Update(0.0f);
        if (path.IsRunning()) {
            // A stretch that reaches past the five points is cut to end at index 4.
            EXPECT_LE(path.GetLast(), 4);
            EXPECT_LE(path.GetFirst(), path.GetLast());
        }
        ClearLogFile();
        for (int frame = 0; frame < 400; ++frame)
            path.Update(0.05f);
        EXPECT_LE(LogCount("Map light path"), 1) << "reported once a path, not at every pick";
    }
    Map::MapLightPath path;
    // Stages 3 and 4 are made to start at point number 0, so a stretch outside the route is met
    // within the 20 s; the test expects exactly one line for it.
    path.Stage(3) = Map::MapLightPath::StageEntry{0, 0};
    path.Stage(4).first = 0;
    ClearLogFile();
    for (int frame = 0; frame < 400; ++frame)
        path.Update(0.05f);
    EXPECT_EQ(LogCount("Map light path"), 1) << "20 s of picks over a stretch outside the route";

    ClearLogFile();
    // An unparseable file: the path built next has no route, starts no run in 10 s of updates and
    // logs its read error once.
    WriteFile("MapLightPath.xml", "<broken");
    Map::MapLightPath empty;
    EXPECT_TRUE(empty.Route().empty());
    for (int frame = 0; frame < 20; ++frame)
        empty.Update(0.5f);
    EXPECT_FALSE(empty.IsRunning());
    EXPECT_EQ(LogCount("cannot read \"MapLightPath.xml\""), 1);
}

} // namespace
} // namespace maptest
