/*
 * Replaces the GUI host with one whose mouse position the test sets, then moves that mouse over
 * the trap. A push needs a previous sample inside the trap's corner region, and pushes pile up
 * only to a bound. With the mouse away, the push decays while the trap's angle swings both ways. A
 * child trap is checked for drawing at its own position while at rest.
 */
#include "game/backgrounds/SE_Lovushka.h"

#include "BackgroundFixture.h"
#include "gui/GuiHost.h"

namespace {

// Returns whatever point the test last stored in mouse.
class MouseHost : public Core::GuiHost {
public:
    GamePoint GetMousePoint() override { return mouse; }
    GamePoint mouse{0, 0};
};

class SE_LovushkaTest : public BackgroundTest {
protected:
    // The host is installed after the base setup and cleared before the base teardown, so no
    // update runs while the host is being destroyed.
    void SetUp() override
    {
        BackgroundTest::SetUp();
        Core::SetGuiHost(&_host);
    }
    void TearDown() override
    {
        Core::SetGuiHost(nullptr);
        BackgroundTest::TearDown();
    }
    MouseHost _host;
};

TEST_F(SE_LovushkaTest, MousePushesOnlyInsideItsCornerAfterTheFirstSample)
{
    AddTexture("Trap", 20, 40);
    auto trap = Make<SE_Lovushka>(R"(<Sprite type="lovushka" texture="Trap" x="700" y="500"/>)");
    const struct {
        int x, y;
        float push;  // after the move, before the decay of the frame
    } moves[] = {
        {500, 400, 0.0f},   // outside
        {700, 400, 0.0f},   // first sample inside
        {748, 400, 2.0f},   // 48 to the right
        {700, 350, 2.0f},   // below the corner
        {800, 400, 2.0f},   // right of it
    };
    for (const auto& move : moves) {
        _host.mouse = GamePoint{move.x, move.y};
        // A dt of 0 means the checked push is read before any decay.
        trap->Update(0.0f);  // no decay at dt 0
        EXPECT_FLOAT_EQ(move.push, trap->GetPush()) << move.x << "," << move.y;
    }
    // Pushes add up to 5 at most, then decay and the trap swings back and forth.
    for (int x = 700; x <= 799; x += 24) {
        _host.mouse = GamePoint{x, 500};
        trap->Update(0.0f);
    }
    EXPECT_LT(trap->GetPush(), 5.0f + 1.0f);
    _host.mouse = GamePoint{0, 0};
    float lowest = 0.0f;
    float highest = 0.0f;
    // 600 frames of 0.02 s give 12 s, long enough for the angle to take both signs and for the
    // push to decay to nearly 0.
    for (int frame = 0; frame < 600; ++frame) {
        trap->Update(0.02f);
        lowest = std::min(lowest, trap->GetAngle());
        highest = std::max(highest, trap->GetAngle());
    }
    EXPECT_GT(highest, 0.0f);
    EXPECT_LT(lowest, 0.0f);
    EXPECT_NEAR(0.0f, trap->GetPush(), 1e-3f);
}

TEST_F(SE_LovushkaTest, ChildHangsWhereItsOwnPositionPutsItAtRest)
{
    AddTexture("Bell", 10, 20);
    auto child = Make<SE_Lovushka>(
        R"(<Sprite type="lovushka" texture="Bell" x="700" y="500" isChild="true" xCoordStart="5"/>)");
    const auto quads = DrawRecorded(*child);
    ASSERT_EQ(1u, quads.size());
    // A 10 by 20 texture at (700, 500) spans 700 to 710 and 500 to 520, so xCoordStart does not
    // shift the resting quad.
    EXPECT_NEAR(700.0f, quads[0].x0, 1e-3f);
    EXPECT_NEAR(710.0f, quads[0].x1, 1e-3f);
    EXPECT_NEAR(500.0f, quads[0].y0, 1e-3f);
    EXPECT_NEAR(520.0f, quads[0].y1, 1e-3f);
}

} // namespace
