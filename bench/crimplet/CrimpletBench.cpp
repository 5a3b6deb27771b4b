// Times Crimplet on a tree of a few hundred pictures against a plain libpng decode and
// re-encode of the same files with the same compression settings, in one run.
//   crimplet_bench [FILES] [ROUNDS]
#include "tools/crimplet/DemoImages.h"
#include "tools/crimplet/PngReader.h"
#include "tools/crimplet/PngWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the tool copied into `tree`, its output thrown away; the time includes its start-up.
double TimeCrimplet(const fs::path& tree)
{
    const std::string program = (tree / "Crimplet").string();
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0)
            _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "crimplet_bench: Crimplet did not run cleanly\n");
        std::exit(1);
    }
    return Seconds(start);
}

// The baseline: decode each file to 8-bit RGBA and write it back in place, libpng defaults.
double TimePlain(const fs::path& tree, const std::vector<Crimplet::DemoFile>& files)
{
    const Clock::time_point start = Clock::now();
    for (const Crimplet::DemoFile& file : files) {
        const std::string path = (tree / file.path).string();
        Crimplet::DecodedPng png;
        std::FILE* out = nullptr;
        Crimplet::PngLayout image;
        if (Crimplet::ReadPng(path, png) && (out = std::fopen(path.c_str(), "wb"))) {
            image.width = png.width;
            image.height = png.height;
            image.firstRow = png.rgba.data();
            image.stride = std::ptrdiff_t(png.width) * 4;
            Crimplet::WritePng(out, image);
            std::fclose(out);
        }
    }
    return Seconds(start);
}

void CopyTree(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::string pattern = (fs::temp_directory_path() / "crimplet-bench-XXXXXX").string();
    if (count <= 0 || rounds <= 0 || !mkdtemp(&pattern[0])) {
        std::fprintf(stderr, "usage: %s [FILES] [ROUNDS]\n", argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    const fs::path source = root / "source";

    const auto files = Crimplet::PlanDemoTree(count, 16, 1024, 2024);
    if (!Crimplet::WriteDemoTree(source.string(), files, 2024)) {
        std::fprintf(stderr, "crimplet_bench: cannot write the pictures\n");
        return 1;
    }
    std::uint64_t pixels = 0, transparent = 0;
    for (const Crimplet::DemoFile& file : files) {
        Crimplet::DecodedPng png;
        Crimplet::ReadPng((source / file.path).string(), png);
        pixels += std::uint64_t(png.width) * png.height;
        for (std::size_t i = 3; i < png.rgba.size(); i += 4)
            transparent += png.rgba[i] == 0;
    }
    std::printf("%d files, %.1f Mpixels, %.0f%% of them transparent, %d rounds\n", count,
                pixels / 1e6, 100.0 * transparent / pixels, rounds);

    // Alternating rounds, each on a fresh copy, so that neither side gets a warmer machine.
    std::vector<double> crimplet, plain;
    for (int round = 0; round < rounds; ++round) {
        CopyTree(source, root / "crimplet");
        fs::copy_file(CRIMPLET_BINARY, root / "crimplet" / "Crimplet");
        crimplet.push_back(TimeCrimplet(root / "crimplet"));
        CopyTree(source, root / "plain");
        plain.push_back(TimePlain(root / "plain", files));
    }
    fs::remove_all(root);

    // Other work on the machine only ever adds time: the fastest round is the steadiest figure.
    std::printf("                        fastest    median\n");
    std::printf("Crimplet:               %7.3f s  %7.3f s\n", Fastest(crimplet), Median(crimplet));
    std::printf("plain decode + encode:  %7.3f s  %7.3f s\n", Fastest(plain), Median(plain));
    std::printf("ratio:                  %7.3f    %7.3f    (target at most 1.15)\n",
                Fastest(crimplet) / Fastest(plain), Median(crimplet) / Median(plain));
    return 0;
}
