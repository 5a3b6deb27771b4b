/*
 * Holds a fixed set of frames whose buffers come from the pool. Pointers to the frames move
 * between a free stack and a ready deque: Claim pops from free, Publish pushes onto ready, and
 * PopFront moves a frame from ready back to free. The vector of frames never changes size, so
 * those pointers stay valid.
 */
#include "platform/video/FrameQueue.h"

FrameQueue::FrameQueue(int capacity, std::size_t frameBytes, FrameBufferPool& pool)
    : _pool(pool), _frameBytes(frameBytes), _frames(std::size_t(capacity < 1 ? 1 : capacity))
{
    _free.reserve(_frames.size());
    // Filled in reverse so that Claim, which pops from the back, hands out _frames[0] first.
    for (auto it = _frames.rbegin(); it != _frames.rend(); ++it) {
        it->_pixels = _pool.Take(frameBytes);
        _free.push_back(&*it);
    }
}

FrameQueue::~FrameQueue()
{
    // Every frame's buffer goes back to the pool, whether it is free, ready or still claimed.
    std::vector<FrameBufferPool::Buffer> buffers;
    buffers.reserve(_frames.size());
    for (TheoraVideoFrame& frame : _frames)
        buffers.push_back(std::move(frame._pixels));
    _pool.Give(_frameBytes, std::move(buffers));
}

TheoraVideoFrame* FrameQueue::Claim()
{
    if (_free.empty())
        return nullptr;
    TheoraVideoFrame* frame = _free.back();
    _free.pop_back();
    return frame;
}

void FrameQueue::Publish(TheoraVideoFrame* frame)
{
    _ready.push_back(frame);
}

void FrameQueue::Return(TheoraVideoFrame* frame)
{
    _free.push_back(frame);
}

void FrameQueue::PopFront()
{
    if (_ready.empty())
        return;
    // The shown frame becomes free for the decoder to claim again. On an empty queue this does
    // nothing.
    _free.push_back(_ready.front());
    _ready.pop_front();
}

void FrameQueue::DropReady()
{
    while (!_ready.empty())
        PopFront();
}
