#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// One frame of a frames file: the stored picture's rectangle in the atlas (from its top-left corner), its
// position inside the logical frame, and the logical frame's size.
struct FrameRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t innerX = 0;
    int32_t innerY = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
};

// Frame names are ordered and found ignoring letter case.
struct FrameNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using FrameTable = std::map<std::string, FrameRecord, FrameNameLess>;

// What a frames file declares.
struct FramesFile {
    int32_t atlasWidth = 0;
    int32_t atlasHeight = 0;
    FrameTable frames;
};

// A frames-file number: an optional "-", then decimal digits; a value whose first digit is "0" reads as 0
// whatever follows, as the files written by the packer rely on. Empty text, other characters or a value
// beyond 32 bits give nothing.
std::optional<int32_t> ParseFrameNumber(std::string_view text);

// Reads a frames file's text (zero-terminated, parsed in place). Frames with missing or unreadable numbers
// are left out with an error line naming the file; a text that is not a frames file gives no frames.
FramesFile ParseFramesFile(char* text, const std::string& fileName);

// Reads a frames file from disk (language folder first, never the packs); a file that cannot be read gives
// no frames and an error line.
FramesFile LoadFramesFile(const std::string& path);
