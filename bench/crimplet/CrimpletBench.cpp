// Times Crimplet on trees of pictures against a plain libpng decode and re-encode of the same
// files with the same compression settings, written in place and (the "safe" columns) through a
// temporary file and a rename as the tool writes, in one run: one tree per picture size (many
// small files, fewer large ones, about the same pixels each) and one of mixed sizes. Crimplet's
// output holds more colour than its input (the filled edges), so it has more to compress than the
// baseline has; a last tree of small pictures filled beforehand, which Crimplet writes back as
// they are, gives both sides the same pixels to encode.
//   crimplet_bench [ROUNDS [CRIMPLET]]     CRIMPLET: another build of the tool to time
#include "tools/crimplet/AlphaFill.h"
#include "tools/crimplet/DemoImages.h"
#include "tools/crimplet/PngReader.h"
#include "tools/crimplet/PngWriter.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Wall time, and CPU time (user and system) of the process doing the work: on a machine shared
// with other work the CPU time moves less.
struct Timing
{
    double wall = 0.0;
    double cpu = 0.0;
};

double Seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

double CpuSeconds(const rusage& usage)
{
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Runs the tool copied into `tree`, its output thrown away; the time includes its start-up.
Timing TimeCrimplet(const fs::path& tree)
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
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "crimplet_bench: Crimplet did not run cleanly\n");
        std::exit(1);
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds(usage)};
}

// Stdio buffers as large as the tool's, so both sides make the same few reads and writes a file.
char s_readBuffer[64 * 1024];
char s_writeBuffer[64 * 1024];

// Writes the image through a temporary file in the same folder and a rename, as the tool does;
// false when any step fails, the temporary file then removed.
bool WriteSafely(const std::string& path, const Crimplet::PngLayout& image)
{
    const std::string temporary = path + ".plain-tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    std::FILE* out = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!out) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    std::setvbuf(out, s_writeBuffer, _IOFBF, sizeof s_writeBuffer);
    bool written = Crimplet::WritePng(out, image);
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The baseline: decode each file to 8-bit RGBA and write it back, libpng defaults, in place or
// (`safe`) through a temporary file and a rename. The pixel buffer is kept from one file to
// the next, as the tool keeps its own.
Timing TimePlain(const fs::path& tree, const std::vector<Crimplet::DemoFile>& files, bool safe)
{
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const Clock::time_point start = Clock::now();
    Crimplet::DecodedPng png;
    for (const Crimplet::DemoFile& file : files) {
        const std::string path = (tree / file.path).string();
        if (!Crimplet::ReadPng(path, png, s_readBuffer, sizeof s_readBuffer))
            continue;
        Crimplet::PngLayout image;
        image.width = png.width;
        image.height = png.height;
        image.firstRow = png.rgba.data();
        image.stride = std::ptrdiff_t(png.width) * 4;
        if (safe) {
            WriteSafely(path, image);
        } else if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
            std::setvbuf(out, s_writeBuffer, _IOFBF, sizeof s_writeBuffer);
            Crimplet::WritePng(out, image);
            std::fclose(out);
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    getrusage(RUSAGE_SELF, &after);
    return {wall, CpuSeconds(after) - CpuSeconds(before)};
}

void CopyTree(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// Other work on the machine only ever adds time: the fastest round is the steadiest figure.
Timing Fastest(const std::vector<Timing>& rounds)
{
    Timing best = rounds.front();
    for (const Timing& round : rounds) {
        best.wall = std::min(best.wall, round.wall);
        best.cpu = std::min(best.cpu, round.cpu);
    }
    return best;
}

struct Tree
{
    const char* name;
    int files;
    std::uint32_t minSize;
    std::uint32_t maxSize;
    bool filled = false; // transparent pixels filled beforehand
};

// Fills the transparent pixels of every picture of the tree as Crimplet would. The fill treats the
// colour channels alike and looks at whole neighbourhoods, so top-down RGBA serves as well.
bool FillTree(const fs::path& tree, const std::vector<Crimplet::DemoFile>& files)
{
    for (const Crimplet::DemoFile& file : files) {
        const std::string path = (tree / file.path).string();
        Crimplet::DecodedPng png;
        if (!Crimplet::ReadPng(path, png))
            return false;
        std::vector<std::uint8_t> filled = png.rgba;
        Crimplet::FillTransparentPixels(png.rgba.data(), filled.data(), png.width, png.height);
        if (!Crimplet::WriteRgbaPng(path, png.width, png.height, filled))
            return false;
    }
    return true;
}

// Rounds of the three sides, each on a fresh copy of the tree, the side that goes first turning
// from round to round, so that none gets a warmer machine.
void Compare(const fs::path& root, const Tree& tree, int rounds, const std::string& binary)
{
    const fs::path source = root / "source";
    fs::remove_all(source);
    const auto files = Crimplet::PlanDemoTree(tree.files, tree.minSize, tree.maxSize, 2024);
    if (!Crimplet::WriteDemoTree(source.string(), files, 2024) ||
        (tree.filled && !FillTree(source, files))) {
        std::fprintf(stderr, "crimplet_bench: cannot write the pictures\n");
        std::exit(1);
    }
    std::vector<Timing> times[3];
    const auto runSide = [&](int side) {
        const fs::path copy = root / (side == 0 ? "crimplet" : "plain");
        CopyTree(source, copy);
        if (side == 0) {
            fs::copy_file(binary, copy / "Crimplet");
            times[0].push_back(TimeCrimplet(copy));
        } else {
            times[side].push_back(TimePlain(copy, files, side == 2));
        }
    };
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < 3; ++i)
            runSide((round + i) % 3);
    const Timing c = Fastest(times[0]), p = Fastest(times[1]), safe = Fastest(times[2]);
    std::printf("%-10s %5d files  %7.3f s %7.3f s  %6.3f   %7.3f s %7.3f s  %6.3f   %7.3f s  %6.3f\n",
                tree.name, tree.files, c.wall, p.wall, c.wall / p.wall, c.cpu, p.cpu, c.cpu / p.cpu,
                safe.cpu, c.cpu / safe.cpu);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string binary = argc > 2 ? argv[2] : CRIMPLET_BINARY;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: %s [ROUNDS [CRIMPLET]]\n", argv[0]);
        return 2;
    }
    const TempFolder temp("crimplet-bench");
    const fs::path root = temp.Path();
    // The baseline keeps its freed heap as the tool does: handing libpng's and zlib's few hundred
    // kilobytes back to the system after every file and faulting them in again for the next would
    // slow it down for reasons of its own.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);

    // About 4 to 8 Mpixels a tree; the pictures are about 40 % transparent.
    const Tree trees[] = {
        {"64x64", 1000, 64, 64},
        {"256x256", 64, 256, 256},
        {"1024x1024", 8, 1024, 1024},
        {"16..1024", 300, 16, 1024},
        {"64x64 fill", 1000, 64, 64, true},
    };
    std::printf("Crimplet against plain decode + encode, fastest of %d rounds (target: ratio at most "
                "1.05)\n", rounds);
    std::printf("%-10s %11s  %9s %9s  %6s   %9s %9s  %6s   %9s  %6s\n", "size", "", "wall", "plain",
                "ratio", "cpu", "plain", "ratio", "safe", "ratio");
    for (const Tree& tree : trees)
        Compare(root, tree, rounds, binary);
    return 0;
}
