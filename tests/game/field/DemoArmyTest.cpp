// England's distant army in the real game: on the stage's levels its spears march on the moor below the
// castle while its sound plays, the volume swelling and fading as the stage's background moves it, in the
// mixer as in the sound system; it stops when the level is left. The Wild West's levels never sound it.
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"
#include "support/NamedCases.h"

#include "game/backgrounds/GameBackgrounds.h"
#include "platform/audio/Bass.h"
#include "platform/d3d8/D3D8Capture.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "sound/SoundSystemImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

// Where England's spears march: right of the board's post and below the castle's wall, down to the bottom
// edge (window pixels from the top left).
constexpr int kSpearsLeft = 718;
constexpr int kSpearsTop = 380;
constexpr int kSpearsWidth = 800 - kSpearsLeft;
constexpr int kSpearsHeight = 600 - kSpearsTop;

struct SpearsSeen {
    int pixels = 0;
    double meanX = 0.0;
};

// The spears' wooden shafts in the frame drawn so far: warm brown, redder than green and greener than blue,
// which neither the moor, the castle, the fog nor the rain is.
SpearsSeen SeeSpears()
{
    SpearsSeen seen;
    std::vector<D3DCOLOR> block;
    if (!D3D8::ReadBackBuffer(Render::g_RenderDevice._device, kSpearsLeft, kSpearsTop, kSpearsWidth, kSpearsHeight,
                              block))
        return seen;
    double sumX = 0.0;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const int r = int(block[i] >> 16 & 0xFF), g = int(block[i] >> 8 & 0xFF), b = int(block[i] & 0xFF);
        if (r >= g + 6 && g >= b + 6) {
            ++seen.pixels;
            sumX += double(kSpearsLeft + int(i % kSpearsWidth));
        }
    }
    seen.meanX = seen.pixels > 0 ? sumX / seen.pixels : 0.0;
    return seen;
}

class ArmyDemo : public testing::TestWithParam<Stage> {};

TEST_P(ArmyDemo, TheArmyMarchesAndSwellsAndFadesOnEnglandsLevelsOnly)
{
    const Stage& c = GetParam();
    DemoTest::DemoSession session(std::string("army-") + c.name);
    // The volumes the army's track took, one a frame.
    auto heard = std::make_shared<std::set<unsigned>>();
    // The spears as the player saw them while the track played, twice a second.
    auto seen = std::make_shared<std::vector<SpearsSeen>>();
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
                if (d.StepSeconds() >= 0.5 * double(seen->size())) {
                    seen->push_back(SeeSpears());
                    if (seen->size() == 1)
                        DemoTest::SaveScreenshot("army-spears.png");
                }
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
        })
        .Do("the spears march while it is heard", [=](Driver&) {
            if (!c.army)
                return;
            ASSERT_GE(seen->size(), 10u);
            const auto shown =
                std::count_if(seen->begin(), seen->end(), [](const SpearsSeen& s) { return s.pixels >= 20; });
            EXPECT_GE(shown * 5, std::ptrdiff_t(seen->size()) * 4)
                << "spears in " << shown << " of " << seen->size() << " looks";
            // They go toward the horizon, not only sway where they stand.
            const auto [least, most] = std::minmax_element(
                seen->begin(), seen->end(), [](const SpearsSeen& a, const SpearsSeen& b) { return a.meanX < b.meanX; });
            EXPECT_GE(most->meanX - least->meanX, 6.0);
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
