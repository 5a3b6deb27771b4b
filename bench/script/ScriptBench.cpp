// What a frame costs on the script side: a layer handler per message, a script text, a failing call.
#include "gui/Message.h"
#include "script/LuaScript.h"
#include "log/HtmlLog.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

namespace {

void EnsureState()
{
    static const bool created = [] {
        ScriptStateCreate();
        ScriptBindingsRegister();
        ScriptRunString("count = 0\n"
                        "function Handler(m) if m:is('Button', 'press') then count = count + 1 end end\n"
                        "function Empty() end");
        return true;
    }();
    (void)created;
}

// The handler of a layer: a copy of the message goes to Lua and is inspected there.
void BM_HandlerCallWithMessage(benchmark::State& state)
{
    EnsureState();
    const Message message("Button", "press");
    for (auto _ : state)
        benchmark::DoNotOptimize(CallLuaFunction("Handler", message));
}
BENCHMARK(BM_HandlerCallWithMessage);

// The end handler of a transition: no arguments.
void BM_CallWithoutArguments(benchmark::State& state)
{
    EnsureState();
    for (auto _ : state)
        benchmark::DoNotOptimize(CallLuaFunction("Empty"));
}
BENCHMARK(BM_CallWithoutArguments);

// A developer key script or display-mode text: compiled every time.
void BM_RunString(benchmark::State& state)
{
    EnsureState();
    for (auto _ : state)
        ScriptRunString("count = count + 1");
}
BENCHMARK(BM_RunString);

// A screen whose handler is missing: every message writes a log line.
void BM_MissingFunctionLogged(benchmark::State& state)
{
    EnsureState();
    const TempFolder folder("script-bench");
    g_Log.Open(folder / "log.htm", true);
    for (auto _ : state)
        benchmark::DoNotOptimize(CallLuaFunction("Missing"));
    g_Log.Open("", false);
}
BENCHMARK(BM_MissingFunctionLogged);

} // namespace

BENCHMARK_MAIN();
