// Decoding PNG files through Image (variant probe, pack check, whole-file read,
// libpng with its error recovery) against a bare libpng decode of the same
// files. Prints the ratio of the two at the end.
#include <benchmark/benchmark.h>
#include "tests/support/TempFolder.h"
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "render/Image.h"
#include "render/ImageFiles.h"

namespace {

// Owns the folder holding the pictures. It lives until main resets it, after every benchmark has
// read the files.
std::unique_ptr<TempFolder> g_Temp;
std::string g_Folder;
std::vector<std::string> g_Files;

// Pictures that compress like game art: smooth gradients with some noise and hard-edged shapes.
void MakeFiles()
{
    g_Temp = std::make_unique<TempFolder>("orv-decode-bench");
    g_Folder = g_Temp->Path();
    const struct {
        int width, height;
    } sizes[] = {{512, 512}, {1024, 256}, {256, 256}, {800, 600}, {128, 128}, {64, 64}};
    // A fixed seed, so the same pictures, and so the same compressed sizes, come out on every run.
    unsigned seed = 12345;
    int index = 0;
    for (const auto& size : sizes) {
        PixelBuffer pixels(new uint8_t[size.width * size.height * 4]);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                seed = seed * 1103515245 + 12345;
                uint8_t* p = pixels.get() + (y * size.width + x) * 4;
                // Three bits of the state give noise from 0 to 7.
                const int noise = (seed >> 16) & 7;
                // The sum can pass 255 and wraps in uint8_t. For example, 254 + 7 becomes 5, which
                // adds a few hard edges to the gradient.
                p[0] = uint8_t(x * 255 / size.width + noise);
                p[1] = uint8_t(y * 255 / size.height);
                // A checkerboard of 16-pixel squares: 0 or 120, plus noise.
                p[2] = uint8_t(((x / 16 + y / 16) % 2) * 120 + noise);
                // Opaque inside a circle and clear outside it. For 512 × 512, the limit is 52428,
                // a radius of about 229 pixels.
                p[3] = uint8_t(
                    (x - size.width / 2) * (x - size.width / 2) + (y - size.height / 2) * (y - size.height / 2) <
                            size.width * size.height / 5
                        ? 255
                        : 0);
            }
        }
        Image image;
        image.SetPixels(size.width, size.height, 4, kPixel8888, true, pixels);
        const std::string path = g_Folder + "/picture" + std::to_string(index++) + ".png";
        SavePngImage(image, path);
        g_Files.push_back(path);
    }
}

// What a plain libpng reader does for the same result: 8-bit B,G,R,A rows, bottom-up.
size_t BareDecode(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    // If libpng fails, it jumps back to the setjmp with a nonzero value. The decode block is
    // skipped, bytes stays 0, and the cleanup below still runs.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    size_t bytes = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        // These transforms must be set before png_read_update_info, so that png_get_rowbytes gives
        // the row size after 16-bit stripping, palette expansion and BGR ordering.
        png_set_strip_16(png);
        png_set_palette_to_rgb(png);
        png_set_bgr(png);
        png_read_update_info(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        pixels.resize(rowBytes * height);
        rows.resize(height);
        for (png_uint_32 i = 0; i < height; ++i)
            rows[i] = pixels.data() + (height - 1 - i) * rowBytes;
        png_read_image(png, rows.data());
        bytes = pixels.size();
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return bytes;
}

void BM_DecodeThroughImage(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& path : g_Files) {
            Image image(path);
            benchmark::DoNotOptimize(image.GetPixels());
        }
    }
}
BENCHMARK(BM_DecodeThroughImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DecodeBareLibpng(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& path : g_Files)
            benchmark::DoNotOptimize(BareDecode(path));
    }
}
BENCHMARK(BM_DecodeBareLibpng)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps each run's real time under its name before passing the runs on, so that main can read
    // the times after the console output.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    MakeFiles();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names carry the min_time suffix that MinTime(1.0) adds. If a benchmark was filtered out,
    // operator[] yields 0 and no ratio is printed.
    const double image = reporter.times["BM_DecodeThroughImage/min_time:1.000"];
    const double bare = reporter.times["BM_DecodeBareLibpng/min_time:1.000"];
    if (image > 0 && bare > 0) {
        std::printf("Image / bare libpng decode time: %.3f (target at most 1.1)\n", image / bare);
    }
    // Released once the benchmarks have read every file.
    g_Temp.reset();
    return 0;
}
