// An effect's life: copies of prototypes, reset, pause, stop, moving, and the finished flag.

#include "ParticleFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Tests the life of a ParticleEffect built from a prototype that the fixture loads into
// g_ParticleEffectLibrary from generated XML. Each test constructs an effect from a prototype
// pointer or copy, calls Reset before driving it with Update, and checks either its state flags or
// the draws the recording device captured through Draws(). Endless and Burst give two standard
// prototypes, and Run advances an effect by equal steps. A last test drives a two-system effect
// from a fixed seed and compares every drawn vertex with a text file kept under the test data
// folder.
class ParticleEffectTest : public ParticleTest {
protected:
    // Sparks that live half a second, never ending unless stopped.
    const ParticleEffect& Endless()
    {
        // Has no dead counter, so the effect reports IsEndless and only Stop ends its emission.
        return LoadEffect("Endless", "texture=\"spark.png\" numOfParticles=\"5\" lifeInitial=\"0.5\"",
                          VisibleParams());
    }
    // Particles born over a second that stop emitting after a second.
    const ParticleEffect& Burst()
    {
        // With startTime 1 and isEqualCreateTime, the five births are spread 1 / 5 = 0.2 s apart,
        // so the first ages after Reset are 0, -0.2, -0.4 and so on. The dead counter stops new
        // births after one second, and y climbs from 0 to 30 over each life.
        return LoadEffect("Burst",
                          "texture=\"spark.png\" numOfParticles=\"5\" lifeInitial=\"0.3\" startTime=\"1\" "
                          "isEqualCreateTime=\"true\" needStartDeadCounter=\"true\" deadCountTime=\"1\"",
                          VisibleParams() + ParamXml("y", {{0, 0, 0}, {1, 30, 30}}));
    }
    // With the default step, 40 frames cover 2 seconds and 12 frames cover 0.6 seconds.
    static void Run(ParticleEffect& effect, int frames, float step = 0.05f)
    {
        for (int i = 0; i < frames; ++i)
            effect.Update(step);
    }
};

TEST_F(ParticleEffectTest, MissingPrototypeGivesAnEmptyEffectThatFinishesAtOnce)
{
    // Find yields no prototype here, and the effect is built with no systems at all.
    ParticleEffect effect(g_ParticleEffectLibrary.Find("Nowhere"));
    EXPECT_EQ(0u, effect.GetSystemCount());
    // Even an effect with no systems is only marked finished by its first Update.
    EXPECT_FALSE(effect.IsFinished());
    effect.Update(0.02f);
    EXPECT_TRUE(effect.IsFinished());
    effect.Draw();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ParticleEffectTest, PausedEffectKeepsItsParticlesAndStillDraws)
{
    ParticleEffect effect(&Burst());
    effect.Reset();
    Run(effect, 3);
    // Particle 0 is born at age 0, so after three frames it is 0.15 s into its 0.3 s life and part
    // way up its y curve.
    const float y = effect.GetSystem(0).GetParticle(0).Value(kParamY);
    effect.Pause();
    Run(effect, 5);
    // Five paused updates leave the value bit for bit unchanged.
    EXPECT_EQ(y, effect.GetSystem(0).GetParticle(0).Value(kParamY));
    effect.Draw();
    EXPECT_EQ(1u, Draws().size());
    effect.Resume();
    effect.Update(0.05f);
    // One update after Resume moves the particle further up the rising curve.
    EXPECT_GT(effect.GetSystem(0).GetParticle(0).Value(kParamY), y);
}

TEST_F(ParticleEffectTest, FinishesWhenEverySystemHasAndResetStartsAgain)
{
    ParticleEffect effect(&Burst());
    effect.Reset();
    int frames = 0;
    // The 200-frame cap, 10 seconds at 0.05 s per frame, keeps a broken finished flag from hanging
    // the test.
    while (!effect.IsFinished() && frames < 200) {
        effect.Update(0.05f);
        ++frames;
    }
    ASSERT_TRUE(effect.IsFinished());
    effect.Draw();
    EXPECT_TRUE(Draws().empty());
    // Updating a finished effect does not bring it back to life.
    effect.Update(0.05f);
    EXPECT_TRUE(effect.IsFinished());

    effect.Reset();
    EXPECT_FALSE(effect.IsFinished());
    EXPECT_EQ(0.0f, effect.GetSystem(0).GetParticle(0).age);
    // Reset restores the staggered start: particle 1 is again one fifth of startTime before its
    // birth.
    EXPECT_EQ(-0.2f, effect.GetSystem(0).GetParticle(1).age);
    effect.Draw();
    // Particle 0 is born at age 0, so the reset effect draws one list at once.
    EXPECT_EQ(1u, Draws().size());
}

TEST_F(ParticleEffectTest, StopLetsParticlesLiveOutAndStopBeforeBornTimeFinishesAtOnce)
{
    ParticleEffect effect(&Endless());
    EXPECT_TRUE(effect.IsEndless());
    effect.Reset();
    // Two seconds is four lifetimes of 0.5 s, so particles have died and been reborn and the
    // effect is still running.
    Run(effect, 40);
    EXPECT_FALSE(effect.IsFinished());
    effect.Stop();
    effect.Update(0.05f);
    // Stop ends births, but particles still alive must live out their lives first.
    EXPECT_FALSE(effect.IsFinished());
    // A further 0.6 s passes the 0.5 s life, so every particle has died and the effect finishes.
    Run(effect, 12);
    EXPECT_TRUE(effect.IsFinished());

    ParticleEffect late(&LoadEffect("Late", "texture=\"spark.png\" bornTime=\"2\"", VisibleParams()));
    late.Reset();
    late.Stop();
    // Stopped before bornTime, nothing was ever born, so even a zero step finishes the effect.
    late.Update(0.0f);
    EXPECT_TRUE(late.IsFinished());
}

TEST_F(ParticleEffectTest, MovingTheEffectReachesNewParticlesAfterTheNextDraw)
{
    ParticleEffect effect(&LoadEffect("Move", "texture=\"spark.png\" numOfParticles=\"2\" lifeInitial=\"0.3\" "
                                              "startTime=\"0.3\" isEqualCreateTime=\"true\"",
                                      VisibleParams()));
    // The position set before Reset is where the first births happen.
    effect.SetPositionXY(10, 10);
    effect.Reset();
    effect.SetPosition(FloatPoint(50, 60));
    // Ages start at 0 and -0.15, so this step and the next bring particle 1 to age 0.05, which is
    // its birth.
    effect.Update(0.1f);
    effect.Update(0.1f);  // the second particle is born, still at the old place
    const ParticleSystem& system = effect.GetSystem(0);
    EXPECT_EQ(10.0f, system.GetParticle(1).birthX);
    // Drawing is what passes the effect's new position down to its systems.
    effect.Draw();
    effect.Update(0.15f);  // the first dies and is born again at the new place; the second stays
    // Particle 0 reaches age 0.35, past its 0.3 s life, so it is reborn at the position that the
    // draw passed down.
    EXPECT_EQ(50.0f, system.GetParticle(0).birthX);
    EXPECT_EQ(60.0f, system.GetParticle(0).birthY);
    // Particle 1 is only 0.15 s old and keeps its original birth point.
    EXPECT_EQ(10.0f, system.GetParticle(1).birthX);

    ParticleEffect linked(&LoadEffect("Linked", "texture=\"spark.png\" linkedParticles=\"true\" lifeInitial=\"5\"",
                                      VisibleParams()));
    linked.Reset();
    linked.SetPositionXY(70, 80);
    linked.Draw();
    // With linkedParticles, the draw moves even a living particle's birth point, with no update in
    // between.
    EXPECT_EQ(70.0f, linked.GetSystem(0).GetParticle(0).birthX);
}

TEST_F(ParticleEffectTest, CopiesLeaveThePrototypeUntouched)
{
    const ParticleEffect& prototype = Burst();
    {
        // Copying the prototype gives the test an effect it can reset and run without touching the
        // prototype.
        ParticleEffect copy(prototype);
        copy.Reset();
        Run(copy, 5);
        copy.Stop();
        ParticleEffect assigned;
        assigned = copy;
        // Self-assignment must leave the effect whole, since its name and particles are read right
        // after.
        assigned = assigned;
        EXPECT_EQ("Burst", assigned.GetName());
        EXPECT_EQ(copy.GetSystem(0).GetParticle(0).age, assigned.GetSystem(0).GetParticle(0).age);
        Run(assigned, 100);
        // The stopped state travels with the assignment, so the assigned copy runs out and
        // finishes while the copy, never updated again, stays unfinished.
        EXPECT_TRUE(assigned.IsFinished());
        EXPECT_FALSE(copy.IsFinished());
    }
    // The prototype was never reset, so it still holds no particles however its copies were run.
    EXPECT_EQ(0, prototype.GetSystem(0).GetParticleCount());
    EXPECT_FALSE(prototype.IsFinished());
    ParticleEffect again(&prototype);
    again.Reset();
    again.Draw();
    EXPECT_EQ(1u, Draws().size());
    // Effects built from the same prototype draw with one shared texture object.
    EXPECT_EQ(prototype.GetSystem(0).GetTexture(), again.GetSystem(0).GetTexture());
}

TEST_F(ParticleEffectTest, AlphaReachesEverySystem)
{
    Write("two.xml", EffectFileXml({{"Two", "<ParticleSystem texture=\"spark.png\">" + VisibleParams() +
                                                "</ParticleSystem><ParticleSystem texture=\"spark.png\">" +
                                                VisibleParams() + "</ParticleSystem>"}}));
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("two.xml"));
    ParticleEffect effect(g_ParticleEffectLibrary.Find("Two"));
    ASSERT_EQ(2u, effect.GetSystemCount());
    effect.Reset();
    effect.SetAlpha(0.5f);
    effect.Draw();
    ASSERT_EQ(2u, Draws().size());
    for (const auto& draw : Draws())
        EXPECT_EQ(0x7Fu, draw.vertices[0].color >> 24);
}

} // namespace

namespace {

// A fixed effect run from a fixed seed: the vertices it hands the device, as text. The order in which
// particles draw their random numbers decides every value, so this pins that order too.
std::string VertexDump(const std::vector<D3D8::RecordedDraw>& draws)
{
    // Each draw adds a header line with its triangle count and blend factors, then one line per
    // vertex with position, colour and texture coordinates rounded to fixed decimals, so the text
    // is independent of float noise beyond those digits.
    std::string text;
    char line[160];
    for (std::size_t d = 0; d < draws.size(); ++d) {
        std::snprintf(line, sizeof line, "draw %zu: %u triangles, blend %lu/%lu\n", d, draws[d].primitiveCount,
                      static_cast<unsigned long>(draws[d].SrcBlend()), static_cast<unsigned long>(draws[d].DestBlend()));
        text += line;
        for (const auto& v : draws[d].vertices) {
            std::snprintf(line, sizeof line, "%.2f %.2f %08X %.3f %.3f\n", double(v.eyeX), double(v.eyeY), v.color,
                          double(v.u), double(v.v));
            text += line;
        }
    }
    return text;
}

TEST_F(ParticleEffectTest, FixedSeedGivesTheRecordedVertices)
{
    const std::string sparks =
        "<ParticleSystem texture=\"spark.png\" numOfParticles=\"6\" lifeInitial=\"0.15\" lifeVariation=\"0.05\" "
        "startTime=\"0.1\" isVelocity=\"true\" emitterRange=\"360\">" +
        ParamXml("v", {{0, 100, 200}, {1, 10, 20}}) + ParamXml("size", {{0, 3, 5}, {0.5f, 6, 8}, {1, 1, 2}}) +
        ParamXml("alpha", {{0, 255, 255}, {1, 0, 50}}) + ConstantXml("red", 255) + ConstantXml("green", 200) +
        ParamXml("blue", {{0, 0, 255}, {1, 0, 255}}, "similar=\"true\"") + "</ParticleSystem>";
    const std::string ring =
        "<ParticleSystem texture=\"spark.png\" numOfParticles=\"4\" additive=\"false\" orientParticles=\"true\" "
        "emitterType=\"ellipse\" ellipseRHor=\"40\" ellipseRVert=\"20\" ellipseThickness=\"6\" "
        "emitterOrientation=\"30\">" +
        ParamXml("x", {{0, 0, 0}, {1, 10, 30}}) + ParamXml("y", {{0, 0, 0}, {0.5f, 20, 25}, {1, 5, 10}}) +
        ConstantXml("size", 4) + ParamXml("angle", {{0, 0, 0}, {1, 45, 90}}) + ConstantXml("red", 255) +
        ConstantXml("green", 255) + ConstantXml("blue", 255) + ConstantXml("alpha", 200) + "</ParticleSystem>";
    Write("golden.xml", EffectFileXml({{"Golden", sparks + ring}}));
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("golden.xml"));

    // Seeding before the effect is built and reset fixes every random draw made during its births.
    GameSrand(1);
    ParticleEffect effect(g_ParticleEffectLibrary.Find("Golden"));
    effect.SetPositionXY(400, 300);
    effect.Reset();
    // Ten frames each add the draws of both systems to the recording, so the dump covers all of
    // them in order.
    for (int step = 0; step < 10; ++step) {
        effect.Update(0.02f);
        effect.Draw();
    }
    const std::string dump = VertexDump(Draws());
    const std::string path = std::string(ORV_TEST_DATA) + "/render/ParticleGolden.txt";
    // Setting ORV_WRITE_GOLDEN rewrites the expected file from this run and skips the comparison.
    if (std::getenv("ORV_WRITE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << dump;
        GTEST_SKIP() << "written " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    // The whole file is read in binary so that line endings must match byte for byte.
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(golden, dump);
}

} // namespace
