// Resource-pack start-up and lookups, reads from a pack against a plain memcpy, and the per-frame
// text and curve helpers.
#include "foundation/ResourcePacks.h"
#include "tests/support/TempFolder.h"
#include "foundation/TextEncoding.h"
#include "foundation/TimeCurve.h"
#include "foundation/UniFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Entries in the many-entry pack; BM_PackOpen also uses this as its per-entry divisor.
constexpr int kEntries = 20000;
// 16 MiB, the size of the big pack's single entry and of each full read.
constexpr std::size_t kBigEntry = 16 << 20;

// Builds a 512-byte tar header. The name goes at offset 0, the size as 11 octal digits at 124, and
// type '0' (a regular file) at 156. The checksum field stays zero.
std::string HeaderBlock(const std::string& name, std::size_t size)
{
    std::string block(512, '\0');
    std::memcpy(&block[0], name.data(), name.size());
    char field[12];
    // For example, a size of 100 becomes "00000000144".
    std::snprintf(field, sizeof field, "%011o", unsigned(size));
    std::memcpy(&block[124], field, 11);
    block[156] = '0';
    return block;
}

std::string EntryName(int i)
{
    char name[64];
    // Spreads the entries over 200 folders of 100 each. For example, i = 4207 gives
    // "Data/Folder007/Picture04207.png".
    std::snprintf(name, sizeof name, "Data/Folder%03d/Picture%05d.png", i % 200, i);
    return name;
}

// The packs are written once per run into a private temporary folder.
struct Fixture {
    TempFolder temp{"orv-bench"};
    std::string folder = temp.Path();
    std::string manyEntries;
    std::string bigEntry;

    Fixture()
    {
        manyEntries = folder + "/many.tar";
        std::ofstream many(manyEntries, std::ios::binary);
        const std::string data(100, 'x');
        const std::string padding(512 - data.size(), '\0');
        // Each entry takes 1024 bytes: a header, 100 bytes of data and padding up to 512. The
        // header name carries a "./" prefix, but the lookups below use names without it.
        for (int i = 0; i < kEntries; ++i)
            many << HeaderBlock("./" + EntryName(i), data.size()) << data << padding;
        // Two zero blocks end the archive.
        many << std::string(1024, '\0');
        many.close();

        bigEntry = folder + "/big.tar";
        std::ofstream big(bigEntry, std::ios::binary);
        std::string bytes(kBigEntry, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 31);
        // The entry's size is a multiple of 512, so no padding is needed before the end blocks.
        big << HeaderBlock("video.ogv", bytes.size()) << bytes << std::string(1024, '\0');
    }
};

const Fixture& Files()
{
    // Function-local static, so both packs are written once, on first use by any benchmark.
    static Fixture fixture;
    return fixture;
}

void BM_PackOpen(benchmark::State& state)
{
    const std::string& path = Files().manyEntries;
    for (auto _ : state) {
        // A fresh ResourcePacks each iteration, so every timed pass indexes all 20000 entries from
        // scratch.
        ResourcePacks packs;
        benchmark::DoNotOptimize(packs.AddArchive(path));
    }
    // Seconds per entry of the archive.
    state.counters["per_entry"] =
        benchmark::Counter(double(kEntries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PackOpen)->Unit(benchmark::kMillisecond);

void BM_PackLookup(benchmark::State& state)
{
    ResourcePacks packs;
    packs.AddArchive(Files().manyEntries);
    std::vector<std::string> names;
    for (int i = 0; i < 1024; ++i)
        names.push_back(EntryName((i * 7919) % kEntries));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(packs.Exists(names[i++ & 1023]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackLookup);

void BM_PackLookupMissing(benchmark::State& state)
{
    ResourcePacks packs;
    packs.AddArchive(Files().manyEntries);
    // A name that no entry holds, timing the miss path.
    for (auto _ : state)
        benchmark::DoNotOptimize(packs.Exists("data/folder123/absent.png"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackLookupMissing);

void BM_UniFileReadFromPack(benchmark::State& state)
{
    // Static, so the pack is added to the global instance only once even though the benchmark runs
    // for each argument.
    static const bool added = ResourcePacks::Instance().AddArchive(Files().bigEntry);
    if (!added) {
        state.SkipWithError("pack not added");
        return;
    }
    const std::size_t chunk = std::size_t(state.range(0));
    std::vector<char> destination(chunk);
    for (auto _ : state) {
        // Opened fresh every iteration and read to the end. A Read of zero or less ends the loop,
        // and ClobberMemory keeps the copies from being optimised away.
        UniFile file("video.ogv");
        while (file.Read(destination.data(), std::int32_t(chunk)) > 0)
            benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBigEntry));
}
BENCHMARK(BM_UniFileReadFromPack)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes copied with memcpy in the same chunks from the same mapping.
void BM_MemcpyBaseline(benchmark::State& state)
{
    static const bool added = ResourcePacks::Instance().AddArchive(Files().bigEntry);
    ResourcePacks& packs = ResourcePacks::Instance();
    if (!added || !packs.Open("video.ogv")) {
        state.SkipWithError("pack not added");
        return;
    }
    // Reads straight from the opened entry's window, with no UniFile in between.
    const unsigned char* source = packs.Window().data;
    const std::size_t chunk = std::size_t(state.range(0));
    std::vector<char> destination(chunk);
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < kBigEntry; offset += chunk) {
            // The final chunk is trimmed to what is left; 16 MiB is a multiple of both chunk sizes
            // used here.
            std::memcpy(destination.data(), source + offset, std::min(chunk, kBigEntry - offset));
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBigEntry));
}
BENCHMARK(BM_MemcpyBaseline)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_Utf8NextChar(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += "Orvanthe \xD0\x9E\xD1\x80\xD0\xB2 caf\xC3\xA9 \xE2\x82\xAC ";
    std::int64_t characters = 0;
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::size_t position = 0; position < text.size(); ++characters)
            sum += Utf8NextChar(text, position);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(characters);
}
BENCHMARK(BM_Utf8NextChar);

void BM_TimeCurveGetValue(benchmark::State& state)
{
    TimeCurve curve;
    // Five keys with value t*t*10; for example, 0.45 gives 2.025. SetupSlopes has to follow the
    // last AddKey and come before GetValue.
    for (float t : {0.0f, 0.2f, 0.45f, 0.7f, 1.0f})
        curve.AddKey(t, t * t * 10);
    curve.SetupSlopes();
    float x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.GetValue(x));
        x += 0.0001f;
        // x wraps after about 10000 iterations, so the queries sweep every segment of the curve.
        if (x > 1)
            x = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimeCurveGetValue);

} // namespace

BENCHMARK_MAIN();
