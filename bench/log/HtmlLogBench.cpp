// Every record opens, appends and closes "log.htm": what a record costs, and the stamp alone.
#include "log/HtmlLog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void BM_LogRecord(benchmark::State& state)
{
    char pattern[] = "/tmp/logbench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable array rather
    // than a string literal.
    const std::string dir = mkdtemp(pattern);
    HtmlLog log;
    log.Open(dir + "/log.htm", true);
    const std::string text = "Upload texture textures/interface/button_normal.png";
    for (auto _ : state)
        log.WriteLine("Upload", "Green", text);
    state.SetItemsProcessed(state.iterations());
    log.Close();
    // The temporary directory and its log file are removed once the log is closed.
    std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_LogRecord);

void BM_LogStamp(benchmark::State& state)
{
    // A fixed time, so only the formatting is timed and not the reading of the clock.
    const LogTime time{2026, 1, 3, 9, 5, 7, 45};
    char buffer[kLogStampCapacity];
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatLogStamp(time, buffer));
}
BENCHMARK(BM_LogStamp);

void BM_LocalTime(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CurrentLogTime());
}
BENCHMARK(BM_LocalTime);

} // namespace

BENCHMARK_MAIN();
