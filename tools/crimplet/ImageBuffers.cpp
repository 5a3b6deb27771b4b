#include "tools/crimplet/ImageBuffers.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Crimplet {

PixelBuffer g_ImageBuffer;
PixelBuffer g_WorkBuffer;

namespace {

// malloc rather than new[]: the pages stay untouched (and unmapped) until an image needs them.
bool AllocatePair(std::size_t bytes, PixelBuffer& image, PixelBuffer& work)
{
    auto* imageData = static_cast<std::uint8_t*>(std::malloc(bytes));
    auto* workData = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (!imageData || !workData) {
        std::free(imageData);
        std::free(workData);
        return false;
    }
    image = {imageData, bytes};
    work = {workData, bytes};
    return true;
}

} // namespace

bool AllocateImageBuffers(std::size_t bytes)
{
    ReleaseImageBuffers();
    return AllocatePair(bytes, g_ImageBuffer, g_WorkBuffer);
}

bool ReserveImageBuffers(std::uint64_t bytes)
{
    if (bytes <= g_ImageBuffer.capacity && bytes <= g_WorkBuffer.capacity)
        return true;
    PixelBuffer image, work;
    if (bytes > std::numeric_limits<std::size_t>::max() ||
        !AllocatePair(static_cast<std::size_t>(bytes), image, work)) {
        std::fprintf(stderr, "Crimplet: not enough memory for an image of %llu bytes\n",
                     static_cast<unsigned long long>(bytes));
        return false;
    }
    ReleaseImageBuffers();
    g_ImageBuffer = image;
    g_WorkBuffer = work;
    return true;
}

void ReleaseImageBuffers()
{
    std::free(g_ImageBuffer.data);
    std::free(g_WorkBuffer.data);
    g_ImageBuffer = {};
    g_WorkBuffer = {};
}

} // namespace Crimplet
