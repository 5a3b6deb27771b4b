// Encodes the demo's videos: moving colour bars under the paths the Movie widget plays.
// Usage: orv_demovideo <game folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/demogen/TheoraWriter.h"

namespace {

struct DemoClip {
    const char* path;
    int frames;
    int fps;
};

// The sting runs past 8 s: the country video takes over at 5 s and the sting is paused 2.5 s later.
constexpr DemoClip kClips[] = {
    {"Movies/Zastavka/Zastavka.ogv", 90, 10},
    {"Movies/Italy/Italy_Video.ogv", 160, 16},
    {"Movies/America/America_Video.ogv", 96, 16},
    {"Movies/England/England_Video.ogv", 128, 16},
    {"Movies/Trailer/Trailer.ogv", 64, 16},
    {"Movies/Menu/Menu_Background.ogv", 64, 16},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orv_demovideo <game folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    bool ok = true;
    for (const DemoClip& clip : kClips) {
        TheoraWriterOptions options;
        options.fpsNumerator = clip.fps;
        const auto bytes = EncodeTheoraVideo(options, clip.frames, [&](int frame, std::vector<unsigned char>& bgra) {
            PaintMovingBars(frame, options.width, options.height, bgra);
        });
        const std::filesystem::path path = root / clip.path;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (bytes.empty() || !out) {
            std::fprintf(stderr, "orv_demovideo: could not write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
