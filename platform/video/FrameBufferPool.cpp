/*
 * Keeps frame buffers of one size for reuse across clips. FrameQueue takes its buffers here when
 * made and gives them all back when destroyed. All calls hold one mutex, so queues on any thread
 * share the pool.
 */
#include "platform/video/FrameBufferPool.h"

FrameBufferPool& FrameBufferPool::Shared()
{
    static FrameBufferPool pool;
    return pool;
}

FrameBufferPool::Buffer FrameBufferPool::Take(std::size_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A kept buffer is reused only for an exact size match. Otherwise a new buffer is
        // allocated, and the kept ones stay for a later match.
        if (bytes == _bytes && !_kept.empty()) {
            Buffer buffer = std::move(_kept.back());
            _kept.pop_back();
            return buffer;
        }
    }
    // Not cleared: the decoder writes every pixel of a frame before it is shown.
    return Buffer(new unsigned char[bytes == 0 ? 1 : bytes]);
}

void FrameBufferPool::Give(std::size_t bytes, std::vector<Buffer> buffers)
{
    std::vector<Buffer> dropped;  // freed outside the lock
    std::lock_guard<std::mutex> lock(_mutex);
    // A new size makes every kept buffer useless, so all of them are dropped first.
    if (bytes != _bytes) {
        dropped.swap(_kept);
        _bytes = bytes;
    }
    const std::size_t limit = buffers.size();
    for (Buffer& buffer : buffers)
        _kept.push_back(std::move(buffer));
    // The pool never keeps more than the last queue gave back. For example, 16 kept plus 16 given
    // makes 32, trimmed back to 16.
    while (_kept.size() > limit) {
        dropped.push_back(std::move(_kept.back()));
        _kept.pop_back();
    }
}

void FrameBufferPool::Clear()
{
    std::vector<Buffer> dropped;
    std::lock_guard<std::mutex> lock(_mutex);
    dropped.swap(_kept);
}

int FrameBufferPool::KeptCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return int(_kept.size());
}
