#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Crimplet {

// A PNG file as a plain reader sees it: the header fields and the pixels as 8-bit RGBA, rows
// top-down, with no gamma correction. Checks outputs and serves as the benchmark's baseline.
struct DecodedPng
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colorType = -1;
    int bitDepth = 0;
    bool interlaced = false;
    bool hasGamma = false;
    std::vector<std::uint8_t> rgba;
};

// `buffer`, when given, is the file's stdio buffer. `png` may hold an earlier picture: its pixel
// storage is reused.
bool ReadPng(const std::string& path, DecodedPng& png, char* buffer = nullptr,
             std::size_t bufferSize = 0);

} // namespace Crimplet
