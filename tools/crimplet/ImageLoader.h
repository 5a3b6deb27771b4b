#pragma once

#include <cstdint>
#include <string>

namespace Crimplet {

// 0 x 0 after a load means that nothing was loaded, and `problem` says why.
struct ImageInfo
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string problem;
};

// One load: decodes the file straight into g_ImageBuffer as 8-bit blue, green, red, alpha,
// rows bottom-up.
class ImageLoader
{
public:
    ImageLoader(ImageInfo* info, std::string path);

    // Picks the decoder by the path's last three characters, case-sensitively.
    void Load();

private:
    void LoadPng();

    ImageInfo* _info;
    std::string _path;
};

void LoadImage(ImageInfo& info, const std::string& path);

} // namespace Crimplet
