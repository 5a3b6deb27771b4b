/*
 * Tests the effects that take squares and objects off the board: a thrown square
 * (SquareDestroyerB), a shrinking chip (SquareDestroyerC), a burst of fragments
 * (SquareDestroyerD), the pieces of a new object (NewObjectDestroyer) and falling garbage
 * (MusorDestroyer). The fixture seeds the random generator, makes the field active, and puts the
 * board at origin (100, 100) with 40-pixel cells. A square at board position (x, y) therefore sits
 * at screen (100 + x, 100 + y). Each test steps an effect with Update and reads back its position,
 * speed, angle, alpha and finish. Draw tests read the vertices recorded by the device.
 */
#include "game/effects/SquareDestroyer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../../render/RenderFixture.h"
#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "tests/game/field/FieldFixture.h"
#include "platform/d3d8/recording/D3D8Recording.h"

namespace {

class SquareDestroyerTest : public FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        GameSrand(3);
        _field->AcceptMessage(Message("SetActive", 1));
        _field->Board()._originX = 100;
        _field->Board()._originY = 100;
        _field->Board()._cellSize = 40;
    }

    std::unique_ptr<Square> MakeSquare(float x, float y, int kind = 2) const
    {
        // Both grid indices are 0; only the board position and the kind vary, with 2 as the
        // default kind.
        return std::make_unique<Square>(0, 0, x, y, kind);
    }
};

TEST_F(SquareDestroyerTest, ThrownSquareFliesFallsTurnsAndFadesOnceFallingFast)
{
    SquareDestroyerB effect(MakeSquare(0.0f, 0.0f), 60.0f, 0.0f, -900.0f, 90.0f, _field.get());
    struct Step {
        float x, y, angle, alpha;
    };
    // Steps of 0.1 s: the fade starts in the step after vy passes -100.
    const Step steps[] = {{6, 0, 9, 255}, {12, -9, 18, 235}, {18, -27, 27, 215}, {24, -54, 36, 195}};
    // Per 0.1 s step, x gains 60 * 0.1 = 6 and the angle gains 9. y moves by the speed held before
    // the step's pull, so it reads 0, -9, -27, -54 as vy goes -90, -180, -270. Alpha loses 20 a
    // step once the fade has begun.
    for (const Step& step : steps) {
        effect.Update(0.1f);
        EXPECT_NEAR(effect.GetSquare()->_posX, step.x, 1e-3f);
        EXPECT_NEAR(effect.GetSquare()->_posY, step.y, 1e-3f);
        EXPECT_NEAR(effect.Angle(), step.angle, 1e-3f);
        EXPECT_NEAR(effect.Alpha(), step.alpha, 1e-3f);
    }
    // Twenty more steps would take alpha far below zero, so this checks that it is held at 0.
    for (int i = 0; i < 20; ++i)
        effect.Update(0.1f);
    EXPECT_EQ(effect.Alpha(), 0.0f) << "alpha stays within 0 .. 255";
}

TEST_F(SquareDestroyerTest, ThrownSquareFinishesOffScreenOrWithAnInactiveField)
{
    struct Case {
        float x, y;
        bool active;
        bool finished;
    };
    // Board origin (100, 100): screen x = 100 + x, y = 100 + y.
    const Case cases[] = {
        {-59, 0, true, false},  {-61, 0, true, true},  // left edge at 40, not 0
        {740, 0, true, false},  {741, 0, true, true},  // right edge at 840
        {0, -140, true, false}, {0, -141, true, true}, // bottom at -40
        {0, 900, true, false},                         // high above is still on its way
        {0, 0, false, true},
    };
    // The square finishes once its screen x is below 40 or above 840, or its y is below -40. There
    // is no upper bound, and an inactive field finishes it at once.
    for (const Case& c : cases) {
        _field->AcceptMessage(Message("SetActive", c.active ? 1 : 0));
        SquareDestroyerB effect(MakeSquare(c.x, c.y), 0.0f, 0.0f, 0.0f, 0.0f, _field.get());
        EXPECT_EQ(effect.IsFinished(), c.finished) << c.x << ", " << c.y << (c.active ? "" : " inactive");
    }
}

TEST_F(SquareDestroyerTest, ThrownSquareStandsStillWhileTheFieldIsInactive)
{
    SquareDestroyerB effect(MakeSquare(5.0f, 5.0f), 60.0f, 60.0f, -900.0f, 90.0f, _field.get());
    _field->AcceptMessage(Message("SetActive", 0));
    // With the field inactive, an update neither moves nor turns the square.
    effect.Update(0.5f);
    EXPECT_EQ(effect.GetSquare()->_posX, 5.0f);
    EXPECT_EQ(effect.GetSquare()->_posY, 5.0f);
    EXPECT_EQ(effect.Angle(), 0.0f);
}

TEST_F(SquareDestroyerTest, ThrownSquareDrawsItsSquareTurnedAboutItsCentre)
{
    ResetRenderDevice();
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    ASSERT_TRUE(Render::g_RenderDevice.IsReady());
    D3D8::Recording* recording = D3D8::GetRecording(Render::g_RenderDevice._device);
    SquareDestroyerB effect(MakeSquare(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 900.0f, _field.get());
    // A spin of 900 degrees per second over 0.1 s turns the square a quarter turn.
    effect.Update(0.1f);  // 90 degrees
    recording->draws.clear();
    effect.Draw();
    ASSERT_EQ(recording->draws.size(), 1u);
    // The square's centre stays at the cell's centre (120, 120) whatever the turn.
    float cx = 0.0f;
    float cy = 0.0f;
    const auto& vertices = recording->draws.front().vertices;
    for (const auto& vertex : vertices) {
        // Averaging the vertices gives the drawn centre, which sits at the origin plus half a
        // cell: 100 + 20 = 120 on each axis.
        cx += vertex.eyeX / float(vertices.size());
        cy += vertex.eyeY / float(vertices.size());
    }
    EXPECT_NEAR(cx, 120.0f, 0.01f);
    EXPECT_NEAR(cy, 120.0f, 0.01f);
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(Render::g_RenderDevice._worldStack.empty());
    ResetRenderDevice();
}

TEST_F(SquareDestroyerTest, BurstMakesPiecesAroundTheSquareByKind)
{
    struct Case {
        int kind;
        int fewPieces;
        std::size_t pieces;
        float radius;
    };
    const Case cases[] = {{19, 0, 8, 10.0f}, {20, 0, 8, 17.0f}, {3, 1, 4, 10.0f}, {3, -1, 4, 10.0f}};
    // Kinds 19 and 20 make eight pieces, at radius 10 and 17; kind 3 makes four, whatever the sign
    // of fewPieces. Offsets are measured from (150, 190). vx is 15 times the offset plus 90 per
    // fewPieces, so dx = 10 with fewPieces 1 gives 240.
    for (const Case& c : cases) {
        SquareDestroyerD effect(MakeSquare(40.0f, 80.0f, c.kind), _field.get(), c.fewPieces, 0);
        ASSERT_EQ(effect.Pieces().size(), c.pieces) << "kind " << c.kind;
        for (const auto& piece : effect.Pieces()) {
            const float dx = piece.x - 100.0f - 40.0f - 10.0f;
            const float dy = piece.y - 100.0f - 80.0f - 10.0f;
            // Offsets are truncated towards zero, so at most one pixel short per axis.
            EXPECT_LE(std::hypot(dx, dy), c.radius + 1e-3f) << "kind " << c.kind;
            EXPECT_GE(std::hypot(dx, dy), c.radius - 1.5f) << "kind " << c.kind;
            EXPECT_EQ(piece.vx, 15.0f * dx + 90.0f * float(c.fewPieces));
            EXPECT_EQ(piece.ay, -900.0f);
        }
    }
}

TEST_F(SquareDestroyerTest, BurstPiecesMoveAndFadeOverFiveSeconds)
{
    SquareDestroyerD effect(MakeSquare(0.0f, 0.0f), _field.get(), 0, 0);
    const SquareDestroyerD::Piece before = effect.Pieces().front();
    effect.Update(0.1f);
    const SquareDestroyerD::Piece& after = effect.Pieces().front();
    // Each 0.1 s update moves the pieces by 0.075 times their speeds. The pull goes into vy, vx is
    // damped by dividing it by 1 + 0.5 * 0.075, and the angle turns by 0.075 times the spin.
    const float k = 0.075f;
    EXPECT_NEAR(after.x, before.x + k * before.vx, 1e-3f);
    EXPECT_NEAR(after.y, before.y + k * before.vy, 1e-3f);
    EXPECT_NEAR(after.vy, before.vy + k * before.ay, 1e-3f);
    EXPECT_NEAR(after.vx, before.vx / (1.0f + 0.5f * k), 1e-3f);
    EXPECT_NEAR(after.angle, k * before.spin, 1e-3f);

    struct Step {
        float seconds;
        int alpha;
        bool finished;
    };
    // Progress 0.2 per second: opaque for a second, then down to 0 at five.
    const Step steps[] = {{0.8f, 255, false}, {2.0f, 133, false}, {2.2f, 0, true}};
    // After 0.9 s the progress is 0.18, still opaque. After 2.9 s it is 0.58, and alpha is 255 *
    // (1 - 0.58) / 0.8, about 133. After 5.1 s it is past 1, so the burst is finished.
    for (const Step& step : steps) {
        effect.Update(step.seconds);
        EXPECT_EQ(effect.Alpha(), step.alpha) << effect.GetProgress();
        EXPECT_EQ(effect.IsFinished(), step.finished) << effect.GetProgress();
    }
}

TEST_F(SquareDestroyerTest, ObjectBurstsByType)
{
    struct Case {
        int type;
        std::size_t pieces;
        int frames;
    };
    const Case cases[] = {{0, 8, 5}, {1, 5, 5}, {2, 4, 4}, {3, 8, 8}, {4, 0, 0}, {-1, 0, 0}};
    // Types 0 to 3 give 8, 5, 4 and 8 pieces over 5, 5, 4 and 8 frames; other types give none.
    // Every piece starts within 10 pixels of the given point.
    for (const Case& c : cases) {
        NewObjectDestroyer effect(_field.get(), 300, 200, c.type);
        ASSERT_EQ(effect.Pieces().size(), c.pieces) << "type " << c.type;
        for (std::size_t i = 0; i < effect.Pieces().size(); ++i) {
            const auto& piece = effect.Pieces()[i];
            EXPECT_GE(piece.frame, 0);
            EXPECT_LT(piece.frame, c.frames);
            // The first pieces show the frames in turn while there are enough pieces for all of them.
            if (int(i) < c.frames && int(c.pieces) >= c.frames) {
                EXPECT_EQ(piece.frame, int(i)) << "type " << c.type;
            }
            EXPECT_NEAR(std::hypot(piece.x - 300.0f, piece.y - 200.0f), 0.0f, 10.0f + 1e-3f);
        }
    }
}

TEST_F(SquareDestroyerTest, ObjectPiecesFallAndFadeOverFiveSeconds)
{
    Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    ASSERT_TRUE(Render::g_RenderDevice.IsReady());
    D3D8::Recording* recording = D3D8::GetRecording(Render::g_RenderDevice._device);
    NewObjectDestroyer box(_field.get(), 300, 200, 0);
    NewObjectDestroyer nothing(_field.get(), 300, 200, 4);
    const NewObjectDestroyer::Piece before = box.Pieces().front();
    box.Update(0.1f);
    nothing.Update(0.1f);
    const NewObjectDestroyer::Piece& after = box.Pieces().front();
    // These pieces use the full 0.1 s for their motion, and vx keeps 0.9 of itself per update.
    EXPECT_NEAR(after.x, before.x + 0.1f * before.vx, 1e-3f);
    EXPECT_NEAR(after.y, before.y + 0.1f * before.vy, 1e-3f);
    EXPECT_NEAR(after.vy, before.vy + 0.1f * before.ay, 1e-3f);
    EXPECT_NEAR(after.vx, before.vx * 0.9f, 1e-3f);
    recording->draws.clear();
    nothing.Draw();
    EXPECT_TRUE(recording->draws.empty()) << "no pieces, nothing drawn";
    box.Update(2.4f);
    nothing.Update(2.4f);
    // Alpha falls evenly over the five seconds: 2.5 s gives about half of 255, and 5.1 s gives 0
    // and the finish. The pieceless effect finishes on the same clock.
    EXPECT_NEAR(box.Alpha(), 127, 1);
    EXPECT_FALSE(box.IsFinished());
    box.Update(2.6f);
    nothing.Update(2.6f);
    EXPECT_EQ(box.Alpha(), 0);
    EXPECT_TRUE(box.IsFinished());
    EXPECT_TRUE(nothing.IsFinished());
    ResetRenderDevice();
}

TEST_F(SquareDestroyerTest, EffectsWithoutAFieldOrSquareAreHarmless)
{
    SquareDestroyerB thrown(nullptr, 1.0f, 1.0f, 1.0f, 1.0f, _field.get());
    SquareDestroyerB loose(MakeSquare(0.0f, 0.0f), 1.0f, 1.0f, 1.0f, 1.0f, nullptr);
    SquareDestroyerD burst(nullptr, _field.get(), 0, 0);
    SquareDestroyerD lost(MakeSquare(0.0f, 0.0f), nullptr, 0, 0);
    // A missing square or field does not stop Update and Draw, and each of these effects counts as
    // finished.
    for (GameEffect* effect : std::initializer_list<GameEffect*>{&thrown, &loose, &burst, &lost}) {
        effect->Update(0.5f);
        effect->Draw();
        EXPECT_TRUE(effect->IsFinished());
    }
    EXPECT_TRUE(burst.Pieces().empty());
}

// The shrinking glow: gone after half a second with 40-pixel cells, whether or not the field is active.
TEST_F(SquareDestroyerTest, ShrinkingChipIsGoneAfterHalfASecond)
{
    _field->AcceptMessage(Message("SetActive", 0));
    SquareDestroyerC effect(MakeSquare(100.0f, 100.0f), 10.0f, 0.0f, 0.0f, 0.0f, _field.get());
    // The first speed moves the square even though the field is inactive: 100 + 10 * 0.25 = 102.5.
    effect.Update(0.25f);
    EXPECT_NEAR(effect.Size(), 20.0f, 1e-3f);
    EXPECT_NEAR(effect.GetSquare()->_posX, 102.5f, 1e-3f) << "moves while the field is inactive";
    EXPECT_FALSE(effect.IsFinished());
    effect.Update(0.25f);
    EXPECT_TRUE(effect.IsFinished());
}

// A thrown plain chip spins through its turn frames, forwards to the right and backwards to the left (its
// rate falls with the throw to the left; at 0 or below it stands).
TEST_F(SquareDestroyerTest, ThrownChipTurnsTheWayItFlies)
{
    for (float vx : {60.0f, -10.0f}) {
        SquareDestroyerB effect(MakeSquare(0.0f, 0.0f), vx, 0.0f, 0.0f, 0.0f, _field.get());
        const SquareAnim& anim = effect.GetSquare()->_anim;
        EXPECT_EQ(anim.first, 0);
        EXPECT_EQ(anim.last, 35);
        EXPECT_EQ(anim.playbackMode, vx > 0 ? 4 : 5);
        EXPECT_GE(effect.Fps(), 10.0f + vx * 0.5f);
        // The turn runs over frames 0 to 35, forwards with mode 4 and backwards with mode 5. Since
        // Fps is at least 10 + vx * 0.5, stepping 1.5 frames' worth of time moves one frame:
        // forwards to 1, or backwards from 0 round to 35.
        effect.Update(1.5f / effect.Fps());
        EXPECT_EQ(anim.frame, vx > 0 ? 1 : 35) << vx;
    }
}

// Garbage falls ever faster out of the screen and fades once it is fast; it ends below the screen.
TEST_F(SquareDestroyerTest, GarbageFallsOutOfTheScreen)
{
    MusorDestroyer effect(200.0f, 100.0f, 0.0f, _field.get());
    effect.Update(0.1f);
    // The first step leaves y at 100; only after it does the speed build up.
    EXPECT_EQ(effect.Y(), 100.0f) << "no speed yet in the first step";
    EXPECT_EQ(effect.Alpha(), 255.0f);
    for (int i = 0; i < 3; ++i)
        effect.Update(0.1f);
    EXPECT_LT(effect.Y(), 100.0f);
    EXPECT_LT(effect.Alpha(), 255.0f) << "fading once faster than 100 pixels per second";
    EXPECT_FALSE(effect.IsFinished());
    // The loop is capped at twenty steps, so the test cannot spin if the garbage never finishes.
    for (int i = 0; i < 20 && !effect.IsFinished(); ++i)
        effect.Update(0.1f);
    EXPECT_TRUE(effect.IsFinished());
    EXPECT_LT(effect.Y(), -40.0f);
}

// Fragments come from their row of the sheet: kind 19 from the chips' rows, 20 and above from the obstacles'.
TEST_F(SquareDestroyerTest, BurstFragmentsTakeTheirKindsRow)
{
    struct Case {
        int kind;
        float v;
    };
    const Case cases[] = {{0, 1.0f - 0.0390625f}, {19, 0.21875f}, {20, 0.6875f}, {22, 0.0625f}, {24, 0.4375f}};
    for (const Case& c : cases) {
        SquareDestroyerD effect(MakeSquare(0.0f, 0.0f, c.kind), _field.get(), 0, 0);
        // Every case is checked to give a v of at least zero.
        EXPECT_NEAR(effect.RowV(), c.v, 1e-5f) << "kind " << c.kind;
        EXPECT_GE(effect.RowV(), 0.0f);
    }
}

// A new object's pieces are 50-pixel frames in the rows of their object: boxes in the top row, the bomb in the
// second, garbage in the third and fourth.
TEST_F(SquareDestroyerTest, ObjectPiecesAreFramesOfTheirObjectsRows)
{
    struct Case {
        int type, frame;
        float u0, v0;
    };
    const Case cases[] = {{0, 0, 0.0f, 1.0f - 50.0f / 256.0f}, {0, 4, 200.0f / 256.0f, 1.0f - 50.0f / 256.0f},
                          {2, 1, 50.0f / 256.0f, 1.0f - 100.0f / 256.0f}, {3, 6, 50.0f / 256.0f, 1.0f - 200.0f / 256.0f}};
    for (const Case& c : cases) {
        NewObjectDestroyer effect(_field.get(), 300, 200, c.type);
        float rect[4];
        // Frames are 50 pixels wide, five to a row, on a 256-pixel sheet. Row r starts at v = 1 -
        // (r + 1) * 50 / 256. Type 3's frame 6 wraps to column 6 - 5 = 1 of the row below its
        // first, which is the fourth row.
        effect.FrameRect(c.frame, 256, 256, rect);
        EXPECT_NEAR(rect[0], c.u0, 1e-5f) << c.type << "/" << c.frame;
        EXPECT_NEAR(rect[2], c.v0, 1e-5f) << c.type << "/" << c.frame;
        EXPECT_NEAR(rect[1] - rect[0], 50.0f / 256.0f, 1e-5f);
    }
}

} // namespace
