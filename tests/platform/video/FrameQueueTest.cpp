/*
 * Checks a queue that owns a fixed set of frame buffers. Claim hands out a free one or null,
 * Publish appends a frame to the ready order, Front and Second peek at that order, and PopFront
 * gives the front frame's buffer back. Return frees a claimed but unpublished frame, and DropReady
 * frees every ready one. A FrameBufferPool keeps the buffers of one ended queue for the next queue
 * with the same buffer size.
 */
#include "platform/video/FrameQueue.h"

#include <gtest/gtest.h>

#include <set>

TEST(FrameQueueTest, NeverHandsOutMoreBuffersThanItHas)
{
    FrameQueue queue(3, 16);
    std::set<TheoraVideoFrame*> claimed;
    for (int i = 0; i < 3; ++i) {
        TheoraVideoFrame* frame = queue.Claim();
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(frame->GetBuffer(), nullptr);
        claimed.insert(frame);
    }
    EXPECT_EQ(claimed.size(), 3u);
    // Once all three buffers are out, Claim returns null rather than allocating more.
    EXPECT_EQ(queue.Claim(), nullptr);
    EXPECT_EQ(queue.FreeCount(), 0);
    EXPECT_EQ(queue.ReadyCount(), 0);
}

TEST(FrameQueueTest, ReadyFramesComeOutInPublishingOrderAndFreeTheirBuffers)
{
    FrameQueue queue(2, 4);
    TheoraVideoFrame* a = queue.Claim();
    TheoraVideoFrame* b = queue.Claim();
    // Publishing b before a makes b the front, whatever order the frames were claimed in.
    queue.Publish(b);
    queue.Publish(a);
    EXPECT_EQ(queue.Front(), b);
    EXPECT_EQ(queue.Second(), a);
    queue.PopFront();
    EXPECT_EQ(queue.Front(), a);
    EXPECT_EQ(queue.Second(), nullptr);
    // Popping b made its buffer free, and it is the only free one.
    EXPECT_EQ(queue.Claim(), b) << "a popped buffer is free again";
    queue.Return(b);
    queue.DropReady();
    EXPECT_EQ(queue.Front(), nullptr);
    EXPECT_EQ(queue.FreeCount(), 2);
    queue.PopFront();  // nothing to pop
    EXPECT_EQ(queue.FreeCount(), 2);
}

TEST(FrameQueueTest, ACapacityBelowOneStillHoldsOneFrame)
{
    // A capacity of 0 is raised to 1.
    FrameQueue queue(0, 8);
    EXPECT_EQ(queue.Capacity(), 1);
    EXPECT_NE(queue.Claim(), nullptr);
}

TEST(FrameQueueTest, AQueueOfTheSameSizeTakesOverTheBuffersOfAnEndedOne)
{
    FrameBufferPool pool;
    std::set<const unsigned char*> first;
    {
        FrameQueue queue(3, 64, pool);
        for (TheoraVideoFrame* frame = queue.Claim(); frame; frame = queue.Claim())
            first.insert(frame->GetBuffer());
    }
    // The ended queue's three buffers wait in the pool.
    EXPECT_EQ(pool.KeptCount(), 3);
    {
        FrameQueue queue(4, 64, pool);
        std::set<const unsigned char*> second;
        for (TheoraVideoFrame* frame = queue.Claim(); frame; frame = queue.Claim())
            second.insert(frame->GetBuffer());
        EXPECT_EQ(second.size(), 4u);
        for (const unsigned char* buffer : first)
            EXPECT_EQ(second.count(buffer), 1u) << "every kept buffer is used again";
        // The new queue took all three kept buffers and allocated one more to reach four.
        EXPECT_EQ(pool.KeptCount(), 0);
    }
    EXPECT_EQ(pool.KeptCount(), 4);
    {
        FrameQueue other(2, 32, pool);
        // A queue with 32-byte buffers cannot use the kept 64-byte ones.
        EXPECT_EQ(pool.KeptCount(), 4) << "buffers of another size are not handed out";
    }
    // When that queue ends, its 32-byte buffers replace the kept 64-byte ones.
    EXPECT_EQ(pool.KeptCount(), 2) << "only the size given back last is kept";
    {
        // Three queues ending one after another still leave only the last one's two buffers in the
        // pool.
        FrameQueue a(2, 32, pool), b(2, 32, pool), c(2, 32, pool);
    }
    EXPECT_EQ(pool.KeptCount(), 2) << "no more than one queue's buffers are kept";
    pool.Clear();
    EXPECT_EQ(pool.KeptCount(), 0);
}
