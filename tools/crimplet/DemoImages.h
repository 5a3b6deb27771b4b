#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Crimplet {

// Sample pictures for the demo run and the benchmark: a soft-edged, shaded ellipse on a
// transparent background (about 40 % of the pixels have alpha 0).
std::vector<std::uint8_t> MakeDemoImage(std::uint32_t width, std::uint32_t height,
                                        std::uint32_t seed);

// Writes top-down 8-bit RGBA pixels as a PNG with libpng's default settings.
bool WriteRgbaPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint8_t>& rgba);

struct DemoFile
{
    std::string path;
    std::uint32_t width;
    std::uint32_t height;
};

// Plans `count` files of sizes between minSize and maxSize (log-uniform, so small ones are
// common), spread over a few sub-folders.
std::vector<DemoFile> PlanDemoTree(int count, std::uint32_t minSize, std::uint32_t maxSize,
                                   std::uint32_t seed);

// Writes the planned files below `folder`, creating the sub-folders; false on any failure.
bool WriteDemoTree(const std::string& folder, const std::vector<DemoFile>& files,
                   std::uint32_t seed);

} // namespace Crimplet
