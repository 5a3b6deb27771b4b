// The profile store's hot paths: the active-player lookup the field makes many times per frame, and the
// save of a store with 20 players (its time is taken out of the frame clock, but a long save still stalls).

#include "profile/GameInfo.h"
#include "tests/support/TempFolder.h"
#include "foundation/ShellGlobals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A working folder with a 9-stage level map and 43 achievements, and a data folder inside it.
class Folder {
public:
    Folder()
    {
        char* previous = getcwd(nullptr, 0);
        _previous = previous;
        std::free(previous);
        if (chdir(_root.c_str()) != 0 || std::system("mkdir data") != 0)
            std::abort();
        g_DataFolder = _root + "/data";
        std::string map = "<M>";
        std::string levels = "<L>";
        for (int s = 1; s <= 9; ++s) {
            map += "<Stage name=\"S\" x_t=\"0\" y_t=\"0\">";
            for (int l = 1; l <= 16; ++l) {
                const std::string name = "lvl_" + std::to_string(s) + "." + std::to_string(l);
                map += "<Level name=\"" + name + "\" x=\"0\" y=\"0\" size=\"1\"/>";
                levels += "<Level name=\"" + name + "\"><Line>1111A111</Line><Line>11L11111</Line></Level>";
            }
            map += "</Stage>";
        }
        std::ofstream("LevelMap.xml") << map << "</M>";
        std::ofstream("Level.xml") << levels << "</L>";
        std::string achievements = "<A>";
        for (int id = 1; id <= 43; ++id)
            achievements += "<Achievement id=\"" + std::to_string(id) + "\" condition=\"5\" type=\"0\"/>";
        std::ofstream("Achievements.xml") << achievements << "</A>";
    }
    ~Folder()
    {
        if (chdir(_previous.c_str()) != 0)
            std::abort();
    }

private:
    TempFolder _folder{"profile-bench"};
    std::string _root = _folder.Path();
    std::string _previous;
};

void BM_ActivePlayerLookup(benchmark::State& state)
{
    Folder folder;
    GameInfo store;
    for (int i = 0; i < 20; ++i)
        store.AddNewPlayer("Player" + std::to_string(i));
    for (auto _ : state) {
        store.getActivePlayer().totalTime += 0.016;
        benchmark::DoNotOptimize(store.getScore());
    }
}
BENCHMARK(BM_ActivePlayerLookup);

// 20 saved players, loaded again so that every player has a record for every level.
void FillWithTwentyPlayers(GameInfo& store)
{
    store.LoadGameState();
    for (int i = 0; i < 20; ++i)
        store.AddNewPlayer("Player" + std::to_string(i));
    store.SaveGameState();
    store.LoadGameState();
}

void BM_SaveTwentyPlayers(benchmark::State& state)
{
    Folder folder;
    GameInfo store;
    FillWithTwentyPlayers(store);
    for (auto _ : state)
        store.SaveGameState();
}
BENCHMARK(BM_SaveTwentyPlayers)->Unit(benchmark::kMillisecond);

void BM_LoadTwentyPlayers(benchmark::State& state)
{
    Folder folder;
    GameInfo store;
    FillWithTwentyPlayers(store);
    for (auto _ : state)
        store.LoadGameState();
}
BENCHMARK(BM_LoadTwentyPlayers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
