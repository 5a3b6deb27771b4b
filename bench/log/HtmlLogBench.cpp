// Every record opens, appends and closes "log.htm": what a record costs, and the stamp alone.
#include "log/HtmlLog.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void BM_LogRecord(benchmark::State& state)
{
    const TempFolder folder("logbench");
    HtmlLog log;
    log.Open(folder / "log.htm", true);
    const std::string text = "Upload texture textures/interface/button_normal.png";
    for (auto _ : state)
        log.WriteLine("Upload", "Green", text);
    state.SetItemsProcessed(state.iterations());
    log.Close();
}
BENCHMARK(BM_LogRecord);

void BM_LogStamp(benchmark::State& state)
{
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
