/*
 * Checks the shell's input mapping: client pixels into an 800 x 600 virtual screen whose y grows
 * upward, mouse wheel deltas into whole steps with a carried remainder, the press state across two
 * buttons, which key codes reach the GUI, and which keys are queued as messages. The key-queue
 * test clears the global message queue first, so only its own messages are popped.
 */
#include "gui/MessageQueue.h"
#include "shell/InputState.h"
#include "shell/Window.h"

#include <gtest/gtest.h>

using Core::ClientToVirtual;
using Core::ScreenRect;

TEST(InputMapping, ClientPointsReachTheVirtualScreenWithYUp)
{
    const ScreenRect windowed{0.0f, 800.0f, 0.0f, 600.0f};
    // 1440 x 900 full screen: a 1200 x 900 game area from x 120 (pillar-box).
    const ScreenRect pillarBox{120.0f, 1320.0f, 0.0f, 900.0f};
    // 1280 x 1024 full screen: a 1280 x 960 game area from y 32 (letter-box).
    const ScreenRect letterBox{0.0f, 1280.0f, 32.0f, 992.0f};
    struct Case {
        ScreenRect area;
        int clientX, clientY;
        int x, y;
    };
    // Each area is scaled to 800 x 600 and y is flipped: client 720,450 in the pillar-box is 600
    // of 1200 across, so x 400, and 450 of 900 down, so y 599 - 300 = 299.
    const Case cases[] = {
        {windowed, 0, 0, 0, 599},
        {windowed, 799, 599, 799, 0},
        {windowed, 400, 300, 400, 299},
        {pillarBox, 120, 0, 0, 599},
        {pillarBox, 1319, 899, 799, 0},
        {pillarBox, 720, 450, 400, 299},
        {letterBox, 0, 32, 0, 599},
        {letterBox, 1279, 991, 799, 0},
        {letterBox, 640, 512, 400, 299},
    };
    for (const Case& c : cases) {
        const Core::VirtualPoint point = ClientToVirtual(c.clientX, c.clientY, c.area);
        EXPECT_EQ(point.x, c.x) << "client " << c.clientX << "," << c.clientY;
        EXPECT_EQ(point.y, c.y) << "client " << c.clientX << "," << c.clientY;
    }
    // An empty game area (no device yet) maps everything to the origin instead of dividing by zero.
    const Core::VirtualPoint origin = ClientToVirtual(10, 10, ScreenRect{0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
}

TEST(InputMapping, WheelDeltasAddUpToWholeSteps)
{
    struct Case {
        std::vector<int> deltas;
        std::vector<int> steps;
        int remainder;
    };
    // A step is 120: 120 then 130 gives 1, then 1 with 10 left over; 50 then -100 leaves -50 and
    // no step, so steps round toward zero.
    const Case cases[] = {
        {{60, 60}, {0, 1}, 0},
        {{-240}, {-2}, 0},
        {{120, 130}, {1, 1}, 10},
        {{50, -100}, {0, 0}, -50},
        {{-119, -1}, {0, -1}, 0},
    };
    for (const Case& c : cases) {
        int remainder = 0;
        for (size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(Core::TakeWheelSteps(remainder, c.deltas[i]), c.steps[i]);
        EXPECT_EQ(remainder, c.remainder);
    }
}

TEST(InputMapping, SecondButtonWhileOneIsHeldKeepsThePress)
{
    Core::InputState input;
    input.OnMouseDown();
    EXPECT_TRUE(input._pressed);
    input.OnMouseDown();
    EXPECT_TRUE(input._pressed);
    input.OnMouseUp();
    EXPECT_FALSE(input._pressed);
}

TEST(InputMapping, KeyFilterAdmitsCodesBelow91AndSixPunctuationKeys)
{
    for (int vk : {0, 8, 9, 13, 27, 32, 37, 40, 48, 57, 65, 90, 186, 188, 190, 219, 221, 222})
        EXPECT_TRUE(Core::IsGuiKey(vk)) << vk;
    for (int vk : {91, 96, 105, 112, 115, 187, 189, 191, 192, 220, 255})
        EXPECT_FALSE(Core::IsGuiKey(vk)) << vk;
}

TEST(InputMapping, EscapeAndEnterAreQueuedForTheTopLayer)
{
    g_MessageQueue.Clear();
    Core::InputState input;
    // Only 27 and 13 are queued, as Escape and Enter in key order; 65 and 8 leave the queue
    // untouched.
    for (int vk : {27, 65, 13, 8})
        input.OnKeyDown(vk);
    Message message;
    ASSERT_TRUE(g_MessageQueue.PopFront(message));
    EXPECT_TRUE(message.is("Escape"));
    ASSERT_TRUE(g_MessageQueue.PopFront(message));
    EXPECT_TRUE(message.is("Enter"));
    EXPECT_FALSE(g_MessageQueue.PopFront(message));
}
