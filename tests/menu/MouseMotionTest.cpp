/*
 * Checks the shared mouse-motion record. Each update compares the new pointer position with the
 * one before it and derives three values: the distance, the speed as distance over the frame time,
 * and the direction as atan2 of the y and x moves. A frame time that is zero, negative or not
 * finite must leave the last speed unchanged while distance and angle stay finite. The record is a
 * single instance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "menu/MouseMotion.h"

namespace {

TEST(MouseMotion, EachUpdateMeasuresTheMoveSinceThePreviousOne)
{
    MouseMotion motion;
    motion.Update(0.02f, 100, 200);  // the first update starts where the mouse is
    EXPECT_EQ(motion._distance, 0.0f);
    EXPECT_EQ(motion._speed, 0.0f);

    struct Step {
        float dt;
        int x, y;
        float distance, speed, angle;
    };
    const float pi = std::acos(-1.0f);
    // Each row is measured from the row before it. A move of (3, 4) in 0.5 s gives distance 5 and
    // speed 10. Ten pixels left in 0.1 s gives 100 at angle pi, and two pixels up in 0.02 s gives
    // 100 at -pi/2.
    const Step steps[] = {
        {0.5f, 103, 204, 5.0f, 10.0f, std::atan2(4.0f, 3.0f)},
        {0.25f, 103, 204, 0.0f, 0.0f, 0.0f},  // standing still: atan2(0, 0) = 0
        {0.1f, 93, 204, 10.0f, 100.0f, pi},
        {0.02f, 93, 202, 2.0f, 100.0f, -pi / 2},
    };
    // The first update set the starting point, so the first row is measured from (100, 200).
    int previousX = 100, previousY = 200;
    for (const Step& s : steps) {
        motion.Update(s.dt, s.x, s.y);
        EXPECT_EQ(motion._previousX, previousX);
        EXPECT_EQ(motion._previousY, previousY);
        EXPECT_EQ(motion._currentX, s.x);
        EXPECT_EQ(motion._currentY, s.y);
        EXPECT_FLOAT_EQ(motion._distance, s.distance);
        EXPECT_FLOAT_EQ(motion._speed, s.speed);
        EXPECT_FLOAT_EQ(motion._angle, s.angle);
        previousX = s.x;
        previousY = s.y;
    }
}

TEST(MouseMotion, AFrameWithoutTimeKeepsThePreviousSpeed)
{
    MouseMotion motion;
    motion.Update(0.1f, 0, 0);
    motion.Update(0.1f, 10, 0);
    ASSERT_FLOAT_EQ(motion._speed, 100.0f);
    // Every pass also moves the pointer, so dividing by these times would give an infinite, NaN or
    // negative speed; the held 100 shows the division is skipped.
    for (float dt : {0.0f, -1.0f, NAN, INFINITY}) {
        motion.Update(dt, motion._currentX + 30, 40);
        EXPECT_FLOAT_EQ(motion._speed, 100.0f);
        EXPECT_TRUE(std::isfinite(motion._distance));
        EXPECT_TRUE(std::isfinite(motion._angle));
    }
}

TEST(MouseMotion, OneSharedRecord)
{
    EXPECT_EQ(&MouseMotion::Instance(), &MouseMotion::Instance());
}

} // namespace
