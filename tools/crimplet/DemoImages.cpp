/*
 * Builds seeded sample RGBA pictures and writes them as PNG files in a folder tree. PlanDemoTree
 * draws each file's size and folder from a seed. WriteDemoTree turns each planned file into pixels
 * with MakeDemoImage, seeding picture i with seed + i, and stores them through WriteRgbaPng, which
 * hands the rows to WritePng.
 */
#include "tools/crimplet/DemoImages.h"

#include "tools/crimplet/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

namespace Crimplet {

std::vector<std::uint8_t> MakeDemoImage(std::uint32_t width, std::uint32_t height,
                                        std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_int_distribution<int> noise(-6, 6);
    // Each channel gets a base value in 0..255 and a slope in -128..127.
    const int base[3] = {channel(random), channel(random), channel(random)};
    const int slope[3] = {channel(random) - 128, channel(random) - 128, channel(random) - 128};

    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 0);
    const double cx = width / 2.0, cy = height / 2.0;
    // An ellipse of 0.87 times the half sizes covers about 60 % of the picture.
    const double rx = cx * 0.87, ry = cy * 0.87;
    // The width of the soft rim in normalised distance, about two pixels along the shorter radius;
    // for 64 x 64, rx = 27.84 and edge is about 0.072, so a pixel at distance 0.95 gets alpha 0.05
    // / 0.072 * 255, about 177.
    const double edge = 2.0 / std::min(rx, ry);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Measured from pixel centres, hence the + 0.5.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double distance = std::sqrt(dx * dx + dy * dy);
            // Pixels outside the ellipse keep all four bytes 0; the clamp below keeps every pixel
            // inside it at alpha 1 or more.
            if (distance >= 1.0)
                continue;
            std::uint8_t* pixel = &rgba[(std::size_t(y) * width + x) * 4];
            // Runs from 0 at the top left to almost 2 at the bottom right, so a channel drifts by
            // up to its slope across the picture, plus noise of ±6.
            const double shade = double(x) / width + double(y) / height;
            for (int c = 0; c < 3; ++c)
                pixel[c] = std::uint8_t(std::clamp(
                    int(base[c] + slope[c] * shade / 2) + noise(random), 0, 255));
            pixel[3] = std::uint8_t(std::clamp(int((1.0 - distance) / edge * 255), 1, 255));
        }
    }
    return rgba;
}

bool WriteRgbaPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint8_t>& rgba)
{
    // Checked before fopen, so a short vector leaves no file behind.
    if (rgba.size() < std::size_t(width) * height * 4)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    PngLayout image;
    image.width = width;
    image.height = height;
    image.firstRow = rgba.data();
    image.stride = std::ptrdiff_t(width) * 4;
    const bool encoded = WritePng(file, image);
    // The file is closed even when encoding failed; true only when both succeeded.
    return std::fclose(file) == 0 && encoded;
}

std::vector<DemoFile> PlanDemoTree(int count, std::uint32_t minSize, std::uint32_t maxSize,
                                   std::uint32_t seed)
{
    // The folder is picked by i % 5: with i = 7 the name is "menu/picture007.png".
    static const char* const kFolders[] = {"", "gems/", "menu/", "menu/stones/", "effects/"};
    std::mt19937 random(seed);
    // Log-uniform: for 16..256 the middle of the log range gives exp(4.16), about 64, so half the
    // sides fall below 64.
    std::uniform_real_distribution<double> logSize(std::log(double(minSize)),
                                                   std::log(double(maxSize)));
    std::vector<DemoFile> files;
    for (int i = 0; i < count; ++i) {
        // Width and height are drawn separately, so pictures are rarely square.
        const auto size = [&] { return std::uint32_t(std::lround(std::exp(logSize(random)))); };
        const std::uint32_t width = size(), height = size();
        char name[64];
        std::snprintf(name, sizeof name, "picture%03d.png", i);
        files.push_back({std::string(kFolders[i % 5]) + name, width, height});
    }
    return files;
}

bool WriteDemoTree(const std::string& folder, const std::vector<DemoFile>& files,
                   std::uint32_t seed)
{
    std::error_code error;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path path = std::filesystem::path(folder) / files[i].path;
        // The error_code keeps a failure from throwing; the fopen that follows then fails and the
        // walk stops with false.
        std::filesystem::create_directories(path.parent_path(), error);
        const auto pixels = MakeDemoImage(files[i].width, files[i].height, seed + std::uint32_t(i));
        if (!WriteRgbaPng(path.string(), files[i].width, files[i].height, pixels))
            return false;
    }
    return true;
}

} // namespace Crimplet
