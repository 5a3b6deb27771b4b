#pragma once

#include "platform/video/FrameBufferPool.h"

#include <cstddef>
#include <deque>
#include <vector>

// One decoded picture: rows top first, stride pixels of 4 bytes B,G,R,A each.
class TheoraVideoFrame {
public:
    unsigned char* GetBuffer() { return _pixels.get(); }
    const unsigned char* GetBuffer() const { return _pixels.get(); }
    // Seconds on the clip's clock at which it is due.
    double GetTimeToDisplay() const { return _time; }
    long GetFrameNumber() const { return _number; }

private:
    friend class FrameQueue;
    friend class TheoraVideoClip;
    FrameBufferPool::Buffer _pixels;
    double _time = 0.0;
    long _number = 0;
};

// A fixed set of frame buffers, taken from the pool and given back to it at the end: the decoder claims a free one, fills it and publishes it;
// the reader takes published frames in order and frees them. It never grows, so decoding stops when every
// buffer is waiting to be shown. Not locked itself: the clip's owner holds its lock around every call, and
// a claimed buffer is written outside the lock only by the one who claimed it.
class FrameQueue {
public:
    FrameQueue(int capacity, std::size_t frameBytes, FrameBufferPool& pool = FrameBufferPool::Shared());
    ~FrameQueue();
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // A free buffer, now the caller's, or null when all are in use.
    TheoraVideoFrame* Claim();
    // A claimed buffer joins the back of the ready frames.
    void Publish(TheoraVideoFrame* frame);
    // A claimed buffer goes back unused.
    void Return(TheoraVideoFrame* frame);

    TheoraVideoFrame* Front() const { return _ready.empty() ? nullptr : _ready.front(); }
    TheoraVideoFrame* Second() const { return _ready.size() < 2 ? nullptr : _ready[1]; }
    void PopFront();
    // Every ready frame is freed (a restart).
    void DropReady();

    int ReadyCount() const { return int(_ready.size()); }
    int FreeCount() const { return int(_free.size()); }
    int Capacity() const { return int(_frames.size()); }

private:
    FrameBufferPool& _pool;
    std::size_t _frameBytes;
    std::vector<TheoraVideoFrame> _frames;
    std::vector<TheoraVideoFrame*> _free;
    std::deque<TheoraVideoFrame*> _ready;
};
