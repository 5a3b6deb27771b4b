// The game closed as a player closes its window, on each screen of the journey: the menu, the map, each
// country's levels and the bonus level. Every screen goes with its effects still running (a bomb's square
// stops its fuse as it goes), and the game ends without a fault. The program's deletes overwrite what they
// free (ScribbledFrees.cpp), so reaching an effect already gone faults on every run.
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"
#include "support/NamedCases.h"

#include "game/field/GameField.h"
#include "profile/GameInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using DemoTest::Driver;

enum class Screen { Menu, Map, Level, BonusLevel };

struct Closing : DemoTest::NamedCase {
    Screen screen;
    int stage;
    int level;
    std::uint32_t seed;
    bool bombs;  // the level's board holds time bombs, each with its fuse burning
};

bool FusesBurn(Driver& d)
{
    int bombs = 0;
    for (const auto& square : DemoTest::Field(d)->Board().Squares()) {
        if (square->_hasTimeBomb) {
            ++bombs;
            if (!square->_effect)
                return false;
        }
    }
    return bombs > 0;
}

class ClosingDemo : public testing::TestWithParam<Closing> {};

TEST_P(ClosingDemo, TheGameClosesWithoutAFaultOnEveryScreen)
{
    const Closing& c = GetParam();
    DemoTest::DemoSession session(std::string("closing-") + c.name);
    session.UseSeed(c.seed);
    if (c.screen == Screen::BonusLevel) {
        DemoTest::StartTheLastBonusLevel(session);
    } else {
        session.WaitFor("menu is up", DemoTest::TopIs("Menu"));
        if (c.screen != Screen::Menu) {
            session
                .Do("a traveller on the level",
                    [=](Driver&) {
                        DemoTest::NewPlayerAt("Traveller", c.stage, c.level);
                        g_GameInfo.getActivePlayer().hintsEnabled = false;
                    })
                .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
                .WaitFor("the map is up", DemoTest::MapIsUp);
        }
        if (c.screen == Screen::Level)
            session.Do("play the level", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); });
    }
    if (c.screen == Screen::Level || c.screen == Screen::BonusLevel) {
        session.WaitFor("the level takes moves", DemoTest::Ready, 30);
        if (c.bombs)
            session.WaitFor("the bombs' fuses burn", FusesBurn, 5);
    }
    session.Wait(0.5);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
    EXPECT_NE(session.Log().find("Application shutdown!"), std::string::npos);
}

// England's first level, whose bomb burns from the start, closes on boards of several seeds.
INSTANTIATE_TEST_SUITE_P(, ClosingDemo,
                         testing::Values(Closing{{"Menu"}, Screen::Menu, 1, 1, 1, false},
                                         Closing{{"Map"}, Screen::Map, 1, 1, 1, false},
                                         Closing{{"WildWest1"}, Screen::Level, 1, 1, 1, false},
                                         Closing{{"Italy1"}, Screen::Level, 2, 1, 1, false},
                                         Closing{{"England1"}, Screen::Level, 3, 1, 1, true},
                                         Closing{{"England1Seed2"}, Screen::Level, 3, 1, 2, true},
                                         Closing{{"England2"}, Screen::Level, 3, 2, 1, false},
                                         Closing{{"England3"}, Screen::Level, 3, 3, 1, true},
                                         Closing{{"BonusLevel"}, Screen::BonusLevel, 0, 0, 1, false}),
                         DemoTest::CaseName());

} // namespace
