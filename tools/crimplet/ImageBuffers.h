#pragma once

#include <cstddef>
#include <cstdint>

namespace Crimplet {

// Pixels are 4 bytes, blue, green, red, alpha, rows bottom-up without padding.
struct PixelBuffer
{
    std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
};

// The loaded image, decoded straight into it; the fill only reads it.
extern PixelBuffer g_ImageBuffer;
// The filled copy that is written out.
extern PixelBuffer g_WorkBuffer;

constexpr std::size_t kDefaultBufferBytes = std::size_t(64) * 1024 * 1024;

// Allocates both buffers once at start-up; false when the memory is not there.
bool AllocateImageBuffers(std::size_t bytes = kDefaultBufferBytes);

// Makes both buffers hold at least `bytes`, growing them only when they are too small.
// On failure the old buffers stay as they were.
bool ReserveImageBuffers(std::uint64_t bytes);

void ReleaseImageBuffers();

// Copies `count` 4-byte pixels, swapping their first and third bytes: blue, green, red, alpha to
// red, green, blue, alpha and back, as libpng reads and writes them. `from` may be `to`.
void SwapRedAndBlue(const std::uint8_t* from, std::uint8_t* to, std::size_t count);

} // namespace Crimplet
