#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Frame buffers that outlive their queue: the next clip of the same picture size takes them over instead of
// allocating and faulting in tens of megabytes again (16 frames of 800 x 600 are 30.7 MB). Only buffers of
// the size given back last are kept, and no more than one queue gave back at a time. Shared by every
// manager and thread of the process.
class FrameBufferPool {
public:
    using Buffer = std::unique_ptr<unsigned char[]>;

    static FrameBufferPool& Shared();

    // A buffer of `bytes`, a kept one when there is one; its contents are left as they are.
    Buffer Take(std::size_t bytes);
    // The buffers of one queue, all of `bytes`. Buffers of another size kept so far are freed.
    void Give(std::size_t bytes, std::vector<Buffer> buffers);
    // Frees every kept buffer (at shutdown).
    void Clear();

    int KeptCount() const;

private:
    mutable std::mutex _mutex;
    std::size_t _bytes = 0;
    std::vector<Buffer> _kept;
};
