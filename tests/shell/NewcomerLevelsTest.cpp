// A newcomer's first try at each level of the first country, in the real game on a fresh profile: the
// newcomer of support/FieldMoves.h (a move that is easy to see, after a look of 2 to 3 seconds at the
// board) wins every one of them on its first try, for each of a few seeds of the player and of the game's
// boards. Each level's moves and seconds are printed. ORV_NEWCOMER_COUNTRIES=3 plays the later countries
// too, each from its first level with a new player (to see that they stay winnable; the suite plays the
// first country only).
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include "profile/GameInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using DemoTest::Driver;

constexpr int kLevelsPerCountry = 3;

bool LevelEnded(Driver& d)
{
    GameField* field = DemoTest::Field(d);
    return d.TopLayer() == "Statistics" || d.TopLayer() == "OutOfTime" || (field && field->LevelEnded());
}

// The newcomer plays the level the map offers until it ends, and it must have been won.
void PlayTheLevelOnce(DemoTest::DemoSession& session, unsigned seed, int country, int level)
{
    const std::string name = std::to_string(country) + "." + std::to_string(level);
    session.Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("level " + name + " takes moves", DemoTest::Ready, 30)
        .Do("it is level " + name,
            [=](Driver& d) {
                EXPECT_EQ(DemoTest::Field(d)->Stage(), country);
                EXPECT_EQ(DemoTest::Field(d)->Level(), level);
            })
        .WaitFor("the newcomer plays level " + name + " to its end",
                 DemoTest::PlayUntil(LevelEnded, DemoTest::Newcomer(seed * 1000u + unsigned(country * 10 + level))),
                 900)
        .Do("level " + name + " is won on the first try",
            [=](Driver& d) {
                const PlayerInfo& player = g_GameInfo.getActivePlayer();
                const GameField* field = DemoTest::Field(d);
                const bool won = field && field->LevelEnded() && player.maxStage * 10 + player.maxLevel >
                                                                     country * 10 + level;
                std::printf("[newcomer] seed %u, level %s: %s after %d moves, %.1f s of its %.1f s\n", seed,
                            name.c_str(), won ? "won" : "LOST", field ? field->MovesMade() : -1,
                            double(player.levelTime), double(player.timeToLevel));
                EXPECT_TRUE(won) << "level " << name << ", seed " << seed;
            })
        .WaitFor("the level's end is shown", DemoTest::TopIs("Statistics"), 30)
        .WaitFor("the result page opens", DemoTest::ResultPageOpen, 15)
        .Do("leave the result", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); });
    if (level < kLevelsPerCountry)
        session.WaitFor("back on the map", DemoTest::MapIsUp)
            .WaitFor("the flag stands still", [](Driver& d) { return !DemoTest::WorldMap(d)->_flagMoving; }, 15);
}

void PlayTheCountry(unsigned seed, int country)
{
    setenv("ORV_DEMO_SEED", std::to_string(seed).c_str(), 1);
    DemoTest::DemoSession session("newcomer");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", DemoTest::TopIs("Menu"));
    if (country > 1)
        session.Do("a new player at the country's first level", [country](Driver&) {
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Newcomer"));
            g_GameInfo.setActivePlayer("Newcomer");
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.maxStage = player.stage = country;
            player.maxLevel = player.level = 1;
        });
    session.Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp);
    for (int level = 1; level <= kLevelsPerCountry; ++level)
        PlayTheLevelOnce(session, seed, country, level);
    EXPECT_TRUE(session.Run()) << "seed " << seed;
    session.ExpectNoErrorLines();
}

class NewcomerLevels : public testing::TestWithParam<unsigned> {};

TEST_P(NewcomerLevels, ANewcomerWinsEachLevelOfTheFirstCountryOnTheFirstTry)
{
    PlayTheCountry(GetParam(), 1);
    const char* countries = std::getenv("ORV_NEWCOMER_COUNTRIES");
    for (int country = 2; countries && country <= std::atoi(countries); ++country)
        PlayTheCountry(GetParam(), country);
}

INSTANTIATE_TEST_SUITE_P(Seeds, NewcomerLevels, testing::Values(1u, 2u, 3u));

} // namespace
