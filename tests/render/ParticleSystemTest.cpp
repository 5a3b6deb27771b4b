// The particle pool at reset and over updates, the emitter shapes, frames, and what a draw hands the device.

#include "ParticleFixtures.h"
#include "foundation/ByteBuffer.h"
#include "foundation/MathConstants.h"
#include "foundation/TimeCurve.h"
#include "render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace {

using Render::g_RenderDevice;

// Tests ParticleSystem on its own and the draws it sends to the recording device, then real pixels
// through an offscreen OpenGL window. Systems come from XML text through SystemFromXml, and Start
// applies the position, Reset and a zero-step Update in the order an effect uses. The pool, birth
// ages, emitter shapes, frames, emission end and curve tracks are checked on particle fields,
// while ParticleDrawTest reads the recorded vertices, colours, texture rectangles and blend
// states. One draw test folds every vertex of five systems over 400 frames into a single hash, so
// any change to evaluation order or arithmetic shows. The pixel tests are skipped when no window
// or OpenGL 2.1 context can be had.
float Degrees(float radians)
{
    // kDegreesToRadians is radians per degree, so dividing turns radians into degrees.
    return radians / kDegreesToRadians;
}

class ParticleSystemTest : public ParticleTest {
protected:
    // Resets the system and runs its first update, as an effect's Reset does.
    static void Start(ParticleSystem& system, float x = 0, float y = 0)
    {
        // The position comes before Reset so that particles born at once take it as their birth
        // point.
        system.SetPosition(x, y);
        system.Reset();
        // A zero step lets born particles take their first values without ageing anyone.
        system.Update(0.0f);
    }
    static std::vector<float> Ages(const ParticleSystem& system)
    {
        std::vector<float> ages;
        for (int i = 0; i < system.GetParticleCount(); ++i)
            ages.push_back(system.GetParticle(i).age);
        return ages;
    }
};

TEST_F(ParticleSystemTest, PoolSizeAtReset)
{
    const struct {
        const char* count;
        int pool;
    } cases[] = {{"250", 100}, {"100", 100}, {"7", 7}, {"0", 0}, {"-5", 0}};
    for (const auto& c : cases) {
        auto system = SystemFromXml(std::string("numOfParticles=\"") + c.count + "\"", "");
        system->Reset();
        EXPECT_EQ(c.pool, system->GetParticleCount()) << c.count;
        EXPECT_EQ(c.pool, system->_numOfParticles) << c.count;
    }
}

TEST_F(ParticleSystemTest, EmptyPoolFinishesAtItsFirstUpdateAfterBornTime)
{
    auto system = SystemFromXml("numOfParticles=\"0\" bornTime=\"0.5\"", "");
    system->Reset();
    // At 0.3 s bornTime 0.5 has not passed, and at 0.6 s it has, so the empty pool finishes.
    system->Update(0.3f);
    EXPECT_FALSE(system->IsFinished());
    system->Update(0.3f);
    EXPECT_TRUE(system->IsFinished());
}

TEST_F(ParticleSystemTest, FirstBirthsAreSpreadOverStartTime)
{
    auto even = SystemFromXml("numOfParticles=\"4\" startTime=\"2\" isEqualCreateTime=\"true\"", "");
    even->Reset();
    // Four particles over startTime 2 are spaced 2 / 4 = 0.5 s apart, the first born at once.
    EXPECT_EQ((std::vector<float>{0.0f, -0.5f, -1.0f, -1.5f}), Ages(*even));

    auto single = SystemFromXml("numOfParticles=\"1\" startTime=\"2\" isEqualCreateTime=\"true\"", "");
    single->Reset();
    EXPECT_EQ(0.0f, single->GetParticle(0).age);

    auto atOnce = SystemFromXml("numOfParticles=\"20\" startTime=\"0\"", "");
    atOnce->Reset();
    for (float age : Ages(*atOnce)) {
        // With no start time the random spread is tiny: ages lie between 0 and 0.001.
        EXPECT_GE(age, 0.0f);
        EXPECT_LE(age, 0.001f);
    }

    auto random = SystemFromXml("numOfParticles=\"50\" startTime=\"3\"", "");
    random->Reset();
    for (float age : Ages(*random)) {
        // Random birth times stay within startTime before birth, that is between -3 and 0.
        EXPECT_LE(age, 0.0f);
        EXPECT_GE(age, -3.0f);
    }
}

TEST_F(ParticleSystemTest, LivesNeverFallBelowTheMinimum)
{
    // A variation of 2 around a life of 1 can give negative lives, which must be raised to 0.0001.
    auto system = SystemFromXml("numOfParticles=\"100\" lifeInitial=\"1\" lifeVariation=\"2\"", "");
    Start(*system);
    int shortest = 0;
    for (int step = 0; step < 50; ++step) {
        for (int i = 0; i < system->GetParticleCount(); ++i) {
            EXPECT_GE(system->GetParticle(i).life, 0.0001f);
            shortest += system->GetParticle(i).life == 0.0001f;
        }
        system->Update(0.05f);
    }
    // At least one particle must hit the minimum, or the clamp would go untested.
    EXPECT_GT(shortest, 0);
}

TEST_F(ParticleSystemTest, EvenDirectionsFollowTheParticleIndex)
{
    const struct {
        const char* emitter;
        float base;
    } cases[] = {{"point", 0}, {"line", 90}, {"rect", 90}};
    for (const auto& c : cases) {
        auto system = SystemFromXml(std::string("emitterType=\"") + c.emitter +
                                        "\" numOfParticles=\"4\" isEqual=\"true\" emitterAngle=\"90\" "
                                        "emitterRange=\"90\"",
                                    "");
        system->Reset();
        // Four even directions over a 90 degree range around 90 start at 90 - 45 and step by 90 /
        // 4 = 22.5; line and rect add a quarter turn to every direction.
        const float expected[] = {45, 67.5f, 90, 112.5f};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.base + expected[i], Degrees(system->GetParticle(i).direction), 1e-3) << c.emitter << i;
    }
}

TEST_F(ParticleSystemTest, EmitterShapesAndOrientation)
{
    // A point ignores the orientation; line, rect and ellipse turn their shape by it.
    auto point = SystemFromXml("numOfParticles=\"20\" emitterOrientation=\"90\"", "");
    // Twenty particles give the random offsets and directions enough samples.
    point->Reset();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(0.0f, point->GetParticle(i).offsetX);
        // A range of 0 still draws its factor: up to 0.001 radians below the angle.
        EXPECT_NEAR(0.0f, Degrees(point->GetParticle(i).direction), 0.06f);
    }

    auto line = SystemFromXml("emitterType=\"line\" lineLength=\"100\" numOfParticles=\"20\" "
                              "emitterOrientation=\"90\"",
                              "");
    line->Reset();
    float spread = 0;
    for (int i = 0; i < 20; ++i) {
        const Particle& p = line->GetParticle(i);
        EXPECT_NEAR(0.0f, p.offsetX, 1e-4);
        EXPECT_LE(std::fabs(p.offsetY), 50.0f);
        spread = std::max(spread, std::fabs(p.offsetY));
        // The line's directions turn by its orientation too: 90 from the line plus 90 orientation
        // gives 180.
        EXPECT_NEAR(180.0f, Degrees(p.direction), 0.06f);
    }
    // A maximum offset above 10 shows that births really spread along the 100-long line instead of
    // bunching.
    EXPECT_GT(spread, 10.0f);

    auto rect = SystemFromXml("emitterType=\"rect\" rectWidth=\"40\" rectHeight=\"10\" numOfParticles=\"30\"", "");
    rect->Reset();
    for (int i = 0; i < 30; ++i) {
        // Offsets stay within half the width, 20, and half the height, 5.
        EXPECT_LE(std::fabs(rect->GetParticle(i).offsetX), 20.0f);
        EXPECT_LE(std::fabs(rect->GetParticle(i).offsetY), 5.0f);
    }

    // A circular ring without thickness: particles on the circle heading straight away from the centre.
    auto ring = SystemFromXml("emitterType=\"ellipse\" ellipseRHor=\"30\" ellipseRVert=\"30\" numOfParticles=\"20\"",
                              "");
    ring->Reset();
    for (int i = 0; i < 20; ++i) {
        const Particle& p = ring->GetParticle(i);
        // Without thickness, every birth lies on the radius 30 circle and its direction points
        // along the offset.
        EXPECT_NEAR(30.0f, std::hypot(p.offsetX, p.offsetY), 0.05f);
        EXPECT_NEAR(std::cos(p.direction) * 30, p.offsetX, 0.1f);
        EXPECT_NEAR(std::sin(p.direction) * 30, p.offsetY, 0.1f);
    }
}

TEST_F(ParticleSystemTest, MaskEmitterLevelsAndAnEmptyMask)
{
    MaskEmitter mask;
    std::set<int> levels;
    for (int alpha = 1; alpha <= 255; ++alpha)
        levels.insert(mask.QuantizeAlpha(std::uint8_t(alpha)));
    // Each level is k times 25.5 cut to an integer for k from 1 to 10, and an alpha rounds up to
    // the next level: 25 stays 25, 26 becomes 51.
    EXPECT_EQ((std::set<int>{25, 51, 76, 102, 127, 153, 178, 204, 229, 255}), levels);
    EXPECT_EQ(25, mask.QuantizeAlpha(25));
    EXPECT_EQ(51, mask.QuantizeAlpha(26));

    // Every pixel below alphaMin: no levels, every particle at the emitter's centre.
    WritePng("textures/Particles/faint.png", 6, 4, 0x0AFFFFFF);
    // The picture's alpha byte is 10, below emitterAlphaMin 64, so no pixel becomes a point.
    auto faint = SystemFromXml("emitterType=\"mask\" emitterMask=\"faint.png\" emitterAlphaMin=\"64\" "
                               "numOfParticles=\"10\"",
                               "");
    EXPECT_TRUE(faint->GetMaskEmitter().Levels().empty());
    faint->Reset();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(0.0f, faint->GetParticle(i).offsetX);
        EXPECT_EQ(0.0f, faint->GetParticle(i).offsetY);
    }

    // Solid pixels spread the points over the picture around its centre, scaled.
    WritePng("textures/Particles/solid.png", 6, 4, 0xFFFFFFFF);
    auto solid = SystemFromXml("emitterType=\"mask\" emitterMask=\"solid.png\" emitterScaleX=\"2\" "
                               "numOfParticles=\"100\"",
                               "");
    ASSERT_EQ(1u, solid->GetMaskEmitter().Levels().size());
    // One level of all 6 x 4 = 24 pixels, each weighing 255.
    EXPECT_EQ(24u, solid->GetMaskEmitter().Levels()[0].points.size());
    EXPECT_EQ(255.0f * 24, solid->GetMaskEmitter().TotalWeight());
    solid->Reset();
    for (int i = 0; i < 100; ++i) {
        const Particle& p = solid->GetParticle(i);
        // Offsets cover the picture around its centre: 6 wide doubled by emitterScaleX gives -6 to
        // 6, and 4 high gives -2 to 2.
        EXPECT_GE(p.offsetX, -6.0f);
        EXPECT_LT(p.offsetX, 6.0f);
        EXPECT_GE(p.offsetY, -2.0f);
        EXPECT_LT(p.offsetY, 2.0f);
        EXPECT_NEAR(90.0f, Degrees(p.direction), 0.06f);
    }
}

TEST_F(ParticleSystemTest, FramesRunForwardsAndBackwards)
{
    WritePng("textures/Particles/grid.png", 64, 32, 0xFFFFFFFF);
    const struct {
        float fps;
        std::vector<int> frames;
    } cases[] = {{10, {1, 2, 3, 4, 5, 6, 7, 0, 1}}, {-10, {7, 6, 5, 4, 3, 2, 1, 0, 7}}};
    for (const auto& c : cases) {
        auto system = SystemFromXml("texture=\"grid.png\" isAnimation=\"true\" frameWidth=\"16\" frameHeight=\"16\" "
                                    "lifeInitial=\"100\"",
                                    ConstantXml("fps", c.fps));
        // Start is needed before reading lastFrame, which the frame count shows is set by then.
        Start(*system);
        const Particle& particle = system->GetParticle(0);
        EXPECT_EQ(7, particle.lastFrame);
        EXPECT_EQ(0, particle.frame);
        for (int expected : c.frames) {
            system->Update(0.1f);
            EXPECT_EQ(expected, particle.frame) << c.fps;
        }
    }
}

TEST_F(ParticleSystemTest, FrameGridsThatDoNotFitAreDrawnWithoutAnimation)
{
    // A zero width, a negative height and a width of 9 that cannot tile the 8-pixel texture each
    // turn animation off at load.
    for (const char* size : {"frameWidth=\"0\"", "frameHeight=\"-2\"", "frameWidth=\"9\""}) {
        auto system = SystemFromXml(std::string("texture=\"spark.png\" isAnimation=\"true\" ") + size,
                                    VisibleParams() + ConstantXml("fps", 10));
        EXPECT_FALSE(system->_isAnimation) << size;
        Start(*system);
        system->Update(0.5f);
        system->Draw();
        // A system without animation keeps lastFrame 0 even after updates and a draw.
        EXPECT_EQ(0, system->GetParticle(0).lastFrame);
    }
    // One log line per rejected grid, three in all.
    EXPECT_EQ(3, LogCount("drawn without animation"));
}

TEST_F(ParticleSystemTest, HugeFrameRatesEndTheirLoop)
{
    // A 64 x 64 texture of 16 x 16 cells gives 16 frames, 0 to 15.
    WritePng("textures/Particles/grid.png", 64, 64, 0xFFFFFFFF);
    auto system = SystemFromXml("texture=\"grid.png\" isAnimation=\"true\" frameWidth=\"16\" frameHeight=\"16\" "
                                "lifeInitial=\"100\"",
                                "");
    // Both bounds of the fps curve are set near the float maximum, so a step makes the frame
    // advance overflow.
    system->Param(kParamFps)._keys = {ParticleKey{0, false, 3e38f, 3e38f}, ParticleKey{1, false, 3e38f, 3e38f}};
    Start(*system);
    system->Update(1.0f);
    // An enormous step on top of the enormous rate must still return with a frame in range.
    system->Update(1e30f);
    const Particle& particle = system->GetParticle(0);
    EXPECT_GE(particle.frame, 0);
    EXPECT_LE(particle.frame, 15);
}

TEST_F(ParticleSystemTest, EmissionEndsAtTheDeadCountTimeAndByStop)
{
    auto counted = SystemFromXml("numOfParticles=\"5\" lifeInitial=\"0.2\" needStartDeadCounter=\"true\" "
                                 "deadCountTime=\"0.5\"",
                                 "");
    Start(*counted);
    int steps = 0;
    while (!counted->IsFinished() && steps < 100) {
        counted->Update(0.05f);
        ++steps;
    }
    EXPECT_TRUE(counted->IsFinished());
    // Births stop after 0.5 s and the last particles die within another 0.2 s, so the end falls
    // between 10 and 16 steps of 0.05 s.
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 16);
    // A system finished by its dead counter also reports waiting.
    EXPECT_TRUE(counted->IsWaiting());

    auto endless = SystemFromXml("numOfParticles=\"5\" lifeInitial=\"0.2\"", "");
    Start(*endless);
    for (int i = 0; i < 100; ++i)
        endless->Update(0.05f);
    EXPECT_FALSE(endless->IsFinished());
    endless->Stop();
    for (int i = 0; i < 5; ++i)
        endless->Update(0.05f);
    EXPECT_TRUE(endless->IsFinished());

    auto late = SystemFromXml("numOfParticles=\"5\" bornTime=\"1\"", VisibleParams());
    Start(*late);
    late->Stop();
    // Stopped before bornTime, the system finishes at once, with no further update.
    EXPECT_TRUE(late->IsFinished());
    late->Draw();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ParticleSystemTest, PendingParticlesFollowTheEmitterUntilBorn)
{
    auto system = SystemFromXml("numOfParticles=\"4\" startTime=\"2\" isEqualCreateTime=\"true\"", "");
    Start(*system, 10, 20);
    system->SetPosition(100, 200);
    system->Update(0.1f);
    // Particle 0 was born at the first position and keeps it.
    EXPECT_EQ(10.0f, system->GetParticle(0).birthX);
    // Particle 3 is still 1.4 s from its birth, so it follows the emitter to the new position.
    EXPECT_EQ(100.0f, system->GetParticle(3).birthX);
    EXPECT_EQ(200.0f, system->GetParticle(3).birthY);
}

TEST_F(ParticleSystemTest, CurvesAndVelocityMove)
{
    auto curve = SystemFromXml("", ParamXml("x", {{0, 0, 0}, {1, 100, 100}}));
    Start(*curve);
    curve->Update(0.5f);
    // Half a second along a curve rising from 0 to 100 gives about 50.
    EXPECT_NEAR(50.0f, curve->GetParticle(0).Value(kParamX), 0.5f);

    auto velocity = SystemFromXml("isVelocity=\"true\" lifeInitial=\"10\" emitterAngle=\"90\"", ConstantXml("v", 20));
    Start(*velocity);
    velocity->Update(0.5f);
    velocity->Update(0.5f);
    const Particle& p = velocity->GetParticle(0);
    EXPECT_NEAR(0.0f, p.displacementX, 0.03f);
    // A speed of 20 at 90 degrees for 1 s moves the particle 20 along y and almost none along x.
    EXPECT_NEAR(20.0f, p.displacementY, 1e-3);
}

// A particle keeps the segment of its last value and evaluates it directly while its time stays inside:
// values asked in any order (forward, back, at keys, beyond the ends, NaN, after a rebirth) are those of a
// curve with the same keys asked only once.
TEST_F(ParticleSystemTest, TrackValuesDoNotDependOnWhatWasAskedBefore)
{
    // The keys reach outside 0 to 1 and repeat time 0.3, a jump from the 40–60 band to the 5–9
    // band.
    const std::string x = ParamXml("x", {{-0.2f, 0, 10}, {0.3f, 40, 60}, {0.3f, 5, 9}, {0.6f, 7, 7}, {1.4f, 80, 90}});
    auto system = SystemFromXml("numOfParticles=\"1\"",
                                x + ParamXml("y", {{0, 3, 3}, {0.5f, 3, 3}, {1, 8, 9}}) + ConstantXml("size", 4));
    system->Reset();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> asked = {0.0f, 0.1f, 0.2f,  0.3f,  0.31f, 0.45f, 0.6f, 0.61f, 0.9f, 0.99f, 0.95f,
                                      0.3f, 0.29f, 1.0f, 0.5f,  nan,   0.55f, -0.5f, 0.7f, 0.2f, 0.21f, 2.0f};
    for (int life = 0; life < 2; ++life) {
        const ParticleTracks& tracks = system->GetParticle(0).tracks;
        for (ParticleParamIndex index : {kParamX, kParamY, kParamSize}) {
            TimeCurve fresh;
            // A TimeCurve is rebuilt from the particle's own keys so the expected values come from
            // evaluation that has no remembered segment.
            fresh.Keys().assign(tracks.Keys(index), tracks.Keys(index) + tracks.KeyCount(index));
            for (float t : asked) {
                // A fresh copy per question keeps even the reference curve from remembering the
                // last segment.
                const float expected = TimeCurve(fresh).GetValue(t);
                const float value = tracks.Value(index, t);
                // Bits are compared so that NaN results and signed zeros must match exactly, which
                // an equality test would not catch.
                EXPECT_TRUE(std::memcmp(&expected, &value, sizeof value) == 0)
                    << "life " << life << ", param " << index << " at " << t << ": " << value << " for " << expected;
            }
        }
        // Born again with new keys where the old segment was kept.
        system->GetParticle(0).age = 5.0f;
        // An age of 5 is past the particle's life, so this zero step gives it a new birth and new
        // keys.
        system->Update(0.0f);
    }
}

TEST_F(ParticleSystemTest, CloneIsIndependentAndSharesTheTexture)
{
    auto system = SystemFromXml("texture=\"spark.png\" numOfParticles=\"3\"", ParamXml("x", {{0, 0, 0}, {1, 9, 9}}));
    Start(*system);
    std::unique_ptr<ParticleSystem> clone = system->Clone();
    // A clone holds the same texture object, not a copy.
    EXPECT_EQ(system->GetTexture(), clone->GetTexture());
    clone->Update(0.5f);
    clone->Stop();
    // Updating and stopping the clone leaves the original's particles where they were.
    EXPECT_NEAR(0.0f, system->GetParticle(0).Value(kParamX), 1e-3);
    EXPECT_GT(clone->GetParticle(0).Value(kParamX), 1.0f);
    clone.reset();
    // The texture must outlive the destroyed clone, since the original still reads it.
    EXPECT_EQ(8, system->GetTexture()->GetWidth());
}

TEST_F(ParticleSystemTest, SmallOperations)
{
    auto system = SystemFromXml("", ParamXml("size", {{0, 2, 4}, {1, 6, 6}}));
    // The 2 to 4 band is 2 wide, so setting its key to 10 keeps the width around the new centre: 9
    // to 11.
    system->SetKeyValue("size", 0, 10);
    EXPECT_EQ(9.0f, system->Param(kParamSize)._keys[0].valueLower);
    EXPECT_EQ(11.0f, system->Param(kParamSize)._keys[0].valueUpper);
    // A key index past the end and an unknown name must both be ignored.
    system->SetKeyValue("size", 5, 10);
    system->SetKeyValue("nothing", 0, 10);
    // Param names are matched with their case.
    EXPECT_EQ(nullptr, system->GetParam("Size"));
    EXPECT_EQ(&system->Param(kParamYSize), system->GetParam("ySize"));
    system->SetNumOfParticles(150);
    // The same cap of 100 applies when the count is set directly.
    EXPECT_EQ(100, system->GetParticleCount());
    system->SetNumOfParticles(99);
    EXPECT_EQ(99, system->GetParticleCount());
    // A system with no dead counter is endless.
    EXPECT_TRUE(system->IsEndless());

    ParticleParam a, b;
    a._keys = {ParticleKey{0, false, 1, 2}};
    b._keys = {ParticleKey{0.00005f, false, 1.00005f, 2}};
    // Params compare equal when their keys differ by as little as 0.00005.
    EXPECT_EQ(a, b);
    b._keys[0].fixedGrad = true;
    // Whether gradients are fixed does count.
    EXPECT_NE(a, b);
}

TEST_F(ParticleSystemTest, CurveKeysOutOfTimeOrderAreSortedOnLoad)
{
    // Written out of order in both file forms; the track must still run 0 -> 5 -> 10 over the life.
    const float times[] = {1.0f, 0.0f, 0.5f}, values[] = {10.0f, 0.0f, 5.0f};
    TiXmlDocument document;
    document.Parse(ParamXml("size", {{1, 10, 10}, {0, 0, 0}, {0.5f, 5, 5}}).c_str());
    ParticleParam fromXml;
    fromXml.Load(document.RootElement());

    // The binary form written by hand: name, a flag, a float and a key count, then per key its
    // time, a flag and six floats, the two band bounds followed by four zeros.
    ByteBuffer bytes;
    bytes.WriteString("size");
    bytes.WriteBool(false);
    bytes.WriteFloat(0.0f);
    bytes.WriteInt(3);
    for (int i = 0; i < 3; ++i) {
        bytes.WriteFloat(times[i]);
        bytes.WriteBool(false);
        for (float value : {values[i], values[i], 0.0f, 0.0f, 0.0f, 0.0f})
            bytes.WriteFloat(value);
    }
    ByteReader reader;
    reader.LoadFromMemory(bytes.Bytes().data(), bytes.Bytes().size());
    ParticleParam fromBinary;
    ASSERT_TRUE(fromBinary.LoadBinary(reader));

    for (const ParticleParam* param : {&fromXml, &fromBinary}) {
        ASSERT_EQ(param->_keys.size(), 3u);
        EXPECT_EQ(param->_keys[0].time, 0.0f);
        EXPECT_EQ(param->_keys[1].time, 0.5f);
        EXPECT_EQ(param->_keys[2].time, 1.0f);
        TimeCurve track;
        // The sorted keys must give a track that passes 5 at half time and ends at 10.
        EXPECT_EQ(param->MakeTrack(track), 0.0f);
        EXPECT_NEAR(track.GetValue(0.5f), 5.0f, 1e-4f);
        EXPECT_NEAR(track.GetValue(1.0f), 10.0f, 1e-4f);
    }
    // Each of the two out-of-order loads logs once.
    EXPECT_EQ(LogCount("out of time order"), 2);

    TiXmlDocument ordered;
    ordered.Parse(ParamXml("size", {{0, 0, 0}, {0.5f, 5, 5}, {0.5f, 6, 6}, {1, 10, 10}}).c_str());
    fromXml.Load(ordered.RootElement());
    EXPECT_EQ(fromXml._keys[2].valueLower, 6.0f) << "equal times keep their order";
    EXPECT_EQ(LogCount("out of time order"), 2) << "keys in order are not reported";
}

// What the device receives

class ParticleDrawTest : public ParticleSystemTest {};

TEST_F(ParticleDrawTest, OneTriangleListPerSystemWithSixVerticesPerBornParticle)
{
    auto system = SystemFromXml("texture=\"spark.png\" numOfParticles=\"4\" startTime=\"2\" "
                                "isEqualCreateTime=\"true\" lifeInitial=\"10\"",
                                VisibleParams());
    Start(*system);
    const struct {
        float step;
        UINT triangles;
    } frames[] = {{0, 2}, {0.5f, 4}, {0.5f, 6}, {0.6f, 8}};
    for (const auto& f : frames) {
        // Forgetting the recording keeps each frame's draw count at exactly one.
        _recording->Forget();
        system->Update(f.step);
        system->Draw();
        ASSERT_EQ(1u, Draws().size());
        EXPECT_EQ(D3DPT_TRIANGLELIST, Draws()[0].type);
        EXPECT_EQ(f.triangles, Draws()[0].primitiveCount);
        // The shared particle mesh holds exactly the vertices of that draw.
        EXPECT_EQ(g_ParticleMesh._vertexCount, int(f.triangles * 3));
    }
}

TEST_F(ParticleDrawTest, QuadCornersColourAndTextureRectangle)
{
    auto system = SystemFromXml("texture=\"spark.png\" additive=\"false\"",
                                ConstantXml("x", 10) + ConstantXml("red", 100) + VisibleParams());
    Start(*system, 400, 300);
    system->Draw();
    ASSERT_EQ(1u, Draws().size());
    const D3D8::RecordedDraw& draw = Draws()[0];
    ASSERT_EQ(6u, draw.vertices.size());
    // Centred on (410, 300), 8 wide: corners c0 c1 c2, c1 c2 c3.
    const float expected[6][4] = {{406, 296, 0, 0}, {414, 296, 1, 0}, {406, 304, 0, 1},
                                  {414, 296, 1, 0}, {406, 304, 0, 1}, {414, 304, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(expected[i][0], draw.vertices[i].eyeX, 1e-3) << i;
        EXPECT_NEAR(expected[i][1], draw.vertices[i].eyeY, 1e-3) << i;
        EXPECT_NEAR(expected[i][2], draw.vertices[i].u, 1e-5) << i;
        EXPECT_NEAR(expected[i][3], draw.vertices[i].v, 1e-5) << i;
        EXPECT_EQ(0xFF64FFFFu, draw.vertices[i].color) << i;
    }
    EXPECT_EQ(system->GetTexture()->GetD3DTexture(), draw.texture);
}

TEST_F(ParticleDrawTest, DeviceColourAlphaFactorAndTint)
{
    auto system = SystemFromXml("texture=\"spark.png\"", VisibleParams());
    Start(*system);
    // The device vertex colour multiplies the system's colour: alpha 0x80 times SetAlpha 0.5 gives
    // 0x40.
    g_RenderDevice.SetVertexColor(0x80FFFFFF);
    system->SetAlpha(0.5f);
    system->Draw();
    g_RenderDevice.SetVertexColor(0xFF808080);
    system->SetAlpha(1.0f);
    // Grey 0x80 times a tint of 0.5, 1 and 0 gives red 0x40, green 0x80 and blue 0.
    system->SetColor(0.5f, 1.0f, 0.0f);
    system->Draw();
    g_RenderDevice.SetVertexColor(0xFFFFFFFF);
    ASSERT_EQ(2u, Draws().size());
    EXPECT_EQ(0x40FFFFFFu, Draws()[0].vertices[0].color);
    EXPECT_EQ(0xFF408000u, Draws()[1].vertices[0].color);
}

TEST_F(ParticleDrawTest, AngleParamOfNinetyDegreesTurnsEveryQuad)
{
    auto system = SystemFromXml("texture=\"spark.png\" hotPointX=\"0\" hotPointY=\"0\"",
                                VisibleParams() + ConstantXml("angle", 90));
    Start(*system, 100, 100);
    system->Draw();
    ASSERT_EQ(1u, Draws().size());
    const auto& v = Draws()[0].vertices;
    // The hot point (0, 0) puts c0 at the position; the quad's bottom edge now points up.
    EXPECT_NEAR(100.0f, v[0].eyeX, 1e-3);
    EXPECT_NEAR(100.0f, v[0].eyeY, 1e-3);
    EXPECT_NEAR(100.0f, v[1].eyeX, 1e-3);
    // A quarter turn moves corner c1 from 8 to the right onto 8 along y.
    EXPECT_NEAR(108.0f, v[1].eyeY, 1e-3);
    // Corner c2 moves from 8 along y to 8 to the left.
    EXPECT_NEAR(92.0f, v[2].eyeX, 1e-3);
    EXPECT_NEAR(100.0f, v[2].eyeY, 1e-3);
}

TEST_F(ParticleDrawTest, OrientedParticlesTurnAlongTheirPath)
{
    // Curve mode: moving straight up turns by a quarter; velocity mode: by direction and spin.
    auto curve = SystemFromXml("texture=\"spark.png\" orientParticles=\"true\" hotPointX=\"0\" hotPointY=\"0\" "
                               "lifeInitial=\"10\"",
                               VisibleParams() + ParamXml("y", {{0, 0, 0}, {0.5f, 50, 50}, {1, 100, 100}}));
    Start(*curve);
    // One second into a 10 s life the particle is climbing the y curve, which gives the
    // orientation.
    curve->Update(1.0f);
    curve->Draw();
    auto velocity = SystemFromXml("texture=\"spark.png\" orientParticles=\"true\" isVelocity=\"true\" "
                                  "hotPointX=\"0\" hotPointY=\"0\" emitterAngle=\"180\"",
                                  VisibleParams() + ConstantXml("spin", 90));
    Start(*velocity);
    // Velocity mode orients at once from the direction of 180 plus the spin of 90.
    velocity->Draw();
    ASSERT_EQ(2u, Draws().size());
    for (const auto& draw : Draws()) {
        // The edge from c0 to c1 shows the quad's turn.
        const float dx = draw.vertices[1].eyeX - draw.vertices[0].eyeX;
        const float dy = draw.vertices[1].eyeY - draw.vertices[0].eyeY;
        EXPECT_NEAR(0.0f, dx, 0.01f);
        // Up for the curve (90 degrees), down for 180 + 90 degrees.
        EXPECT_NEAR(&draw == &Draws()[0] ? 8.0f : -8.0f, dy, 1e-3);
    }
}

TEST_F(ParticleDrawTest, AnimationFramesPickTheirCell)
{
    WritePng("textures/Particles/grid.png", 64, 32, 0xFFFFFFFF);
    auto system = SystemFromXml("texture=\"grid.png\" isAnimation=\"true\" frameWidth=\"16\" frameHeight=\"16\" "
                                "lifeInitial=\"100\"",
                                VisibleParams() + ConstantXml("fps", 10));
    Start(*system);
    system->Draw();
    // Five steps of 0.1 s at 10 fps reach frame 5.
    for (int i = 0; i < 5; ++i)
        system->Update(0.1f);
    system->Draw();
    ASSERT_EQ(2u, Draws().size());
    // Frame 0 is the top-left cell, frame 5 the second of the lower row.
    EXPECT_NEAR(0.0f, Draws()[0].vertices[0].u, 1e-5);
    EXPECT_NEAR(0.25f, Draws()[0].vertices[1].u, 1e-5);
    EXPECT_NEAR(0.5f, Draws()[0].vertices[0].v, 1e-5);
    EXPECT_NEAR(1.0f, Draws()[0].vertices[2].v, 1e-5);
    EXPECT_NEAR(0.25f, Draws()[1].vertices[0].u, 1e-5);
    EXPECT_NEAR(0.5f, Draws()[1].vertices[1].u, 1e-5);
    EXPECT_NEAR(0.0f, Draws()[1].vertices[0].v, 1e-5);
    EXPECT_NEAR(0.5f, Draws()[1].vertices[2].v, 1e-5);
}

TEST_F(ParticleDrawTest, AdditiveSystemsLeaveNormalBlending)
{
    auto system = SystemFromXml("texture=\"spark.png\"", VisibleParams());
    Start(*system);
    IDirect3DDevice8* device = g_RenderDevice._device;
    // The device starts in a ONE / ONE blend, so the test shows the states are set, not inherited.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    system->Draw();
    ASSERT_EQ(1u, Draws().size());
    EXPECT_EQ(DWORD(D3DBLEND_SRCALPHA), Draws()[0].SrcBlend());
    EXPECT_EQ(DWORD(D3DBLEND_ONE), Draws()[0].DestBlend());
    DWORD source = 0, destination = 0;
    // After drawing, the device is left in ordinary alpha blending rather than in the states it
    // had before.
    device->GetRenderState(D3DRS_SRCBLEND, &source);
    device->GetRenderState(D3DRS_DESTBLEND, &destination);
    EXPECT_EQ(DWORD(D3DBLEND_SRCALPHA), source);
    EXPECT_EQ(DWORD(D3DBLEND_INVSRCALPHA), destination);
}

// Every vertex of five systems (curves of three and four keys with slopes, velocity, orientation along
// the path, frames, rebirth, a pending start and uneven steps) over 400 frames, folded into one number
// that was taken from the drawing before curve evaluation remembered its segment: the particles must look
// exactly as they did, bit for bit.
TEST_F(ParticleDrawTest, EveryVertexOverManyFramesIsAsBefore)
{
    // The second size key has fixed, uneven gradients on both sides, so slopes feed into the
    // values too.
    const std::string bands = "<Param name=\"size\"><Key time=\"0\" valueLower=\"2\" valueUpper=\"6\"/>"
                              "<Key time=\"0.3\" valueLower=\"8\" valueUpper=\"12\" lgradLower=\"-3\" "
                              "lgradUpper=\"5\" rgradLower=\"1\" rgradUpper=\"9\" fixedGrad=\"true\"/>"
                              "<Key time=\"0.7\" valueLower=\"4\" valueUpper=\"5\"/>"
                              "<Key time=\"1\" valueLower=\"1\" valueUpper=\"2\"/></Param>" +
                              ParamXml("red", {{0, 200, 255}, {0.5f, 100, 180}, {1, 0, 50}}) +
                              ParamXml("green", {{0, 100, 255}, {0.25f, 60, 90}, {1, 10, 20}}, "similar=\"true\"") +
                              ParamXml("blue", {{0, 50, 255}, {1, 0, 50}}) +
                              ParamXml("alpha", {{0, 255, 255}, {0.8f, 200, 255}, {1, 0, 0}}) +
                              ParamXml("angle", {{0, 0, 0}, {0.4f, 30, 90}, {1, 90, 360}});
    const std::string common = "texture=\"spark.png\" numOfParticles=\"40\" lifeInitial=\"0.7\" "
                               "lifeVariation=\"0.5\" startTime=\"0.5\" ";
    std::vector<std::unique_ptr<ParticleSystem>> systems;
    systems.push_back(SystemFromXml(common + "emitterType=\"ellipse\" ellipseRHor=\"80\" ellipseRVert=\"40\" "
                                             "ellipseThickness=\"10\" orientParticles=\"true\"",
                                    bands + ParamXml("x", {{0, 0, 0}, {0.6f, 20, 40}, {1, -10, 30}}) +
                                        ParamXml("y", {{0, 0, 0}, {0.2f, -30, 10}, {1, 50, 80}})));
    systems.push_back(SystemFromXml(common + "isVelocity=\"true\" emitterRange=\"360\" orientParticles=\"true\"",
                                    bands + ParamXml("v", {{0, 100, 200}, {0.5f, 20, 40}, {1, 10, 20}}) +
                                        ParamXml("spin", {{0, 0, 0}, {1, 30, 90}})));
    // The y curve starts before time 0 and ends after 1, so evaluation beyond the keys is part of
    // the hash.
    systems.push_back(SystemFromXml(common + "emitterType=\"rect\" rectWidth=\"200\" rectHeight=\"50\" "
                                             "additive=\"false\" isEqualCreateTime=\"true\"",
                                    bands + ParamXml("y", {{-0.5f, 0, 0}, {0.5f, 60, 90}, {1.5f, 0, 10}})));
    // 2 x 2 frames on an 8 x 8 texture give a 16-frame grid, and the fps curve goes negative, so
    // frames run both ways.
    systems.push_back(SystemFromXml(common + "emitterType=\"line\" lineLength=\"300\" isVelocity=\"true\" "
                                             "isAnimation=\"true\" frameWidth=\"2\" frameHeight=\"2\"",
                                    bands + ParamXml("v", {{0, 40, 80}, {1, 80, 120}}) +
                                        ParamXml("fps", {{0, 10, 20}, {0.5f, -5, 30}, {1, 10, 20}})));
    systems.push_back(SystemFromXml(common + "isEqual=\"true\" emitterRange=\"360\" isVelocity=\"true\" "
                                             "isScaledNonproportional=\"true\" bornTime=\"0.2\"",
                                    bands + ParamXml("v", {{0, 150, 150}, {1, 0, 0}}) +
                                        ParamXml("ySize", {{0, 1, 2}, {0.1f, 3, 4}, {0.9f, 9, 1}, {1, 3, 4}})));
    for (auto& system : systems) {
        Start(*system, 400, 300);
    }
    // The hash folds each byte of a word, lowest first, by xor and then a multiply, so the order
    // of the vertices matters.
    std::uint64_t hash = 14695981039346656037ull;
    const auto fold = [&hash](std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8)
            hash = (hash ^ ((word >> shift) & 0xFF)) * 1099511628211ull;
    };
    const auto bits = [](float value) {
        std::uint32_t word;
        // Raw float bits enter the hash, so any change in the last bit shows.
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    std::size_t vertices = 0;
    for (int frame = 0; frame < 400; ++frame) {
        _recording->Forget();
        for (auto& system : systems) {
            // Every seventh frame takes a longer step, so rebirths and frame changes do not line
            // up with a steady rate.
            system->Update(frame % 7 == 3 ? 0.05f : 1.0f / 60);
            system->Draw();
        }
        for (const D3D8::RecordedDraw& draw : Draws())
            for (const D3D8::RecordedVertex& vertex : draw.vertices) {
                for (float value : {vertex.eyeX, vertex.eyeY, vertex.u, vertex.v})
                    fold(bits(value));
                fold(vertex.color);
                ++vertices;
            }
    }
    // The vertex floor shows that the hash covers real drawing and not an almost empty run.
    EXPECT_GT(vertices, 100000u);
    EXPECT_EQ(hash, 4810999747972489440u);
}

TEST_F(ParticleDrawTest, NothingIsDrawnWithoutABornParticleOrBeforeBornTime)
{
    auto pending = SystemFromXml("texture=\"spark.png\" numOfParticles=\"3\" startTime=\"2\" "
                                 "isEqualCreateTime=\"true\" lifeInitial=\"10\"",
                                 VisibleParams());
    pending->Reset();
    pending->Update(0.0f);
    for (int i = 1; i < 3; ++i)
        EXPECT_NE(0u, pending->GetParticle(i).tracks.KeyCount(kParamSize));
    pending->Draw();
    ASSERT_EQ(1u, Draws().size());
    // Yet only particle 0 is born, so the draw has just its two triangles.
    EXPECT_EQ(2u, Draws()[0].primitiveCount);

    _recording->Forget();
    auto waiting = SystemFromXml("texture=\"spark.png\" bornTime=\"1\"", VisibleParams());
    Start(*waiting);
    waiting->Draw();
    // Before bornTime nothing is born, so nothing is drawn.
    EXPECT_TRUE(Draws().empty());
}

} // namespace

// The same drawing on OpenGL (SDL_VIDEODRIVER=offscreen), read back pixel by pixel.

#include "platform/d3d8/D3D8Capture.h"
#include "support/OffscreenWindow.h"

namespace {

// Opens an 800 x 600 offscreen window, starts the render device on it and reads single pixels from
// the back buffer.
class ParticlePixelTest : public ResourceFolderTest {
protected:
    void SetUp() override
    {
        ResetRenderDevice();
        const std::string problem = _window.Open(800, 600);
        // Without a window the test is skipped rather than failed.
        if (!problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        g_RenderDevice._displayMode = D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8};
        g_RenderDevice.Init(_window.Handle(), true);
        if (!g_RenderDevice.IsReady())
            GTEST_SKIP() << "Pixel test skipped: no OpenGL 2.1 context on the offscreen window";
        WritePng("textures/Particles/white.png", 8, 8, 0xFFFFFFFF);
        GameSrand(1);
    }
    void TearDown() override { ResetRenderDevice(); }

    D3DCOLOR At(int x, int y)
    {
        std::vector<D3DCOLOR> pixels;
        // The back buffer's rows run bottom up, so y is flipped against the 600-pixel height.
        EXPECT_TRUE(D3D8::ReadBackBuffer(g_RenderDevice._device, x, 599 - y, 1, 1, pixels));
        // The alpha byte is dropped so only the colour is compared, and a failed read gives black.
        return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
    }

    OffscreenWindow _window;
};

TEST_F(ParticlePixelTest, AdditiveAndBlendedQuadsLightTheirSquare)
{
    const std::string params = ConstantXml("size", 10) + ConstantXml("red", 255) + ConstantXml("green", 0) +
                               ConstantXml("blue", 0) + ConstantXml("alpha", 128);
    auto additive = SystemFromXml("texture=\"white.png\"", params);
    auto blended = SystemFromXml("texture=\"white.png\" additive=\"false\"", params);
    // As the main loop leaves the device for the layers.
    g_RenderDevice.BeginFrame();
    g_RenderDevice.SetVirtualScreen();
    g_RenderDevice.SetAlphaBlending(true);
    g_RenderDevice.SetBlendMode(0);
    additive->SetPosition(200, 300);
    additive->Reset();
    additive->Update(0.0f);
    additive->Draw();
    blended->SetPosition(600, 300);
    blended->Reset();
    blended->Update(0.0f);
    blended->Draw();
    // The cleared grey is 60 in every channel: 60 + 128 red added, or half red over half grey.
    const D3DCOLOR lit = At(200, 300), mixed = At(600, 300);
    // Additive red: 60 + 128 = 188, 0xBC, while blue stays at the cleared 60.
    EXPECT_NEAR(0xBC, int(lit >> 16), 2);
    EXPECT_NEAR(0x3C, int(lit & 0xFF), 2);
    // Blending at 128 / 255 gives red of about 128 + 60 × 127 / 255 ≈ 158, 0x9D within the
    // tolerance, and blue of about 30, 0x1E.
    EXPECT_NEAR(0x9D, int(mixed >> 16), 2);
    EXPECT_NEAR(0x1E, int(mixed & 0xFF), 2);
    // Fifteen pixels below the centre lies outside the quad, so the cleared grey is untouched.
    EXPECT_EQ(0x3C3C3Cu, At(200, 315));
    // The point between the two systems is untouched too.
    EXPECT_EQ(0x3C3C3Cu, At(400, 300));
    g_RenderDevice.PopVirtualScreen();
    g_RenderDevice.EndFrame();
}

} // namespace
