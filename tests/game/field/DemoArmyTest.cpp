// England's distant army in the real game: on the stage's levels its sound plays, its volume swelling and
// fading as the stage's background moves it, in the mixer as in the sound system; it stops when the level
// is left. The Wild West's levels never sound it.
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"
#include "support/NamedCases.h"

#include "game/backgrounds/GameBackgrounds.h"
#include "platform/audio/Bass.h"
#include "profile/GameInfo.h"
#include "sound/SoundSystemImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using DemoTest::Driver;

struct Stage : DemoTest::NamedCase {
    int stage;
    bool army;
};

GameBackgrounds* StageBackground(Driver& d, int stage)
{
    return dynamic_cast<GameBackgrounds*>(d.FindWidget("Field", "0_AStageLayer_" + std::to_string(stage) + "_bg"));
}

const Sound::SoundTrack* Army()
{
    for (const Sound::SoundTrack& track : g_SoundSystem._tracks)
        if (track.id == "armyEngland")
            return &track;
    return nullptr;
}

bool ArmyPlays()
{
    const Sound::SoundTrack* army = Army();
    return army && army->playing;
}

class ArmyDemo : public testing::TestWithParam<Stage> {};

TEST_P(ArmyDemo, TheArmySwellsAndFadesOnEnglandsLevelsOnly)
{
    const Stage& c = GetParam();
    DemoTest::DemoSession session(std::string("army-") + c.name);
    // The volumes the army's track took, one a frame.
    auto heard = std::make_shared<std::set<unsigned>>();
    session.WaitFor("menu is up", DemoTest::TopIs("Menu"))
        .Do("a traveller on the stage's first level", [=](Driver&) {
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Traveller"));
            g_GameInfo.setActivePlayer("Traveller");
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.stage = c.stage;
            player.level = 1;
            player.maxStage = c.stage;
            player.maxLevel = 1;
            player.hintsEnabled = false;
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("play the level", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the level takes moves", DemoTest::Ready, 20)
        .Do("the stage's background shows", [=](Driver& d) {
            GameBackgrounds* shown = StageBackground(d, c.stage);
            ASSERT_TRUE(shown && shown->IsVisible());
            EXPECT_FALSE(shown->GetBackgrounds().empty());
            ASSERT_NE(Army(), nullptr) << "the demo has the army's track";
        })
        // The fade in of the start is over by now; from here the background alone moves the volume.
        .Wait(2.5)
        .WaitFor("the army marches on", [=](Driver& d) {
            const Sound::SoundTrack* army = Army();
            EXPECT_EQ(army->playing, c.army);
            if (army->playing) {
                const GameBackgrounds* england = StageBackground(d, 3);
                const unsigned expected = unsigned(
                    army->scaleVolume * float(GameBackgrounds::ArmyVolume(england->GetArmySoundTime(),
                                                                          g_GameInfo.getSoundVolume())));
                EXPECT_EQ(army->volume, expected) << "at " << england->GetArmySoundTime() << " s";
                // The mixer plays the track at that volume.
                DWORD frequency = 0, volume = 0;
                int pan = 0;
                EXPECT_NE(BASS_ChannelIsActive(army->stream), 0u);
                EXPECT_TRUE(BASS_ChannelGetAttributes(army->stream, &frequency, &volume, &pan));
                EXPECT_EQ(volume, army->volume);
                heard->insert(army->volume);
            }
            return d.StepSeconds() >= 8.0;
        }, 12)
        .Do("the army swells and fades", [=](Driver&) {
            if (c.army) {
                ASSERT_GE(heard->size(), 5u);
                EXPECT_GE(*heard->rbegin() - *heard->begin(), 4u);
            } else {
                EXPECT_TRUE(heard->empty());
            }
        });
    DemoTest::LeaveTheLevel(session);
    session.WaitFor("back on the map", DemoTest::MapIsUp, 20)
        .WaitFor("the army falls silent with the level left", [](Driver&) { return !ArmyPlays(); }, 3);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

INSTANTIATE_TEST_SUITE_P(, ArmyDemo,
                         testing::Values(Stage{{"England"}, 3, true}, Stage{{"WildWest"}, 1, false}),
                         DemoTest::CaseName());

} // namespace
