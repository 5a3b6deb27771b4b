/*
 * Drives the shared music fader through the main menu's kill and restore commands and reads back
 * the volume it writes into the sound system after each update. KillMusic sets the target to a
 * fifth of the current volume, captures the start, sets the length and starts a fade down. Restore
 * fades back toward the captured start. Each update writes the volume linearly between start and
 * target for the time elapsed so far, and a fade changes state one update after its time is up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "menu/MusicFader.h"
#include "sound/SoundSystemImpl.h"

namespace {

class MusicFaderTest : public testing::Test {
protected:
    // The fader is one instance shared by every test, so its fields are reset by hand to idle, a
    // one-second length and 75 down to 0. TearDown puts the music back to 75.
    void SetUp() override
    {
        g_SoundSystem.SetMusicVolume(75);
        fader._state = MusicFader::kIdle;
        fader._elapsed = 0;
        fader._duration = 1.0f;
        fader._startVolume = 75;
        fader._targetVolume = 0;
    }
    void TearDown() override { g_SoundSystem.SetMusicVolume(75); }

    // What the main menu's "killMusic" / "killMusicAtOnce" and "restoreMusic" do.
    bool KillMusic(float seconds)
    {
        // With music at 75 the target is 75 * 0.2 = 15.
        fader.SetTarget(static_cast<int>(g_SoundSystem.GetMusicVolume() * 0.2f));
        fader.CaptureStart();
        fader.SetDuration(seconds);
        return fader.Command(MusicFader::kFadeDown, false);
    }
    bool RestoreMusic()
    {
        fader.SetDuration(1.0f);
        return fader.Command(MusicFader::kFadeBack, false);
    }

    // The music volume and the state after each of n updates of dt.
    std::vector<int> Run(int n, float dt, std::vector<int>* states = nullptr)
    {
        // One volume, and optionally one state, is recorded after each update.
        std::vector<int> volumes;
        for (int i = 0; i < n; ++i) {
            fader.Update(dt);
            volumes.push_back(g_SoundSystem.GetMusicVolume());
            if (states)
                states->push_back(fader._state);
        }
        return volumes;
    }

    MusicFader& fader = MusicFader::Instance();
};

TEST_F(MusicFaderTest, FadesDownToAFifthAndBackOneUpdateAfterTheTimeIsUp)
{
    ASSERT_TRUE(KillMusic(1.0f));
    EXPECT_EQ(fader._targetVolume, 15);
    EXPECT_EQ(fader._startVolume, 75);
    std::vector<int> states;
    // Each update writes the volume for the time elapsed before it: 75 at 0 s, then 60, 45 and 30,
    // then 15 at one second. The sixth update finds the time up and changes state.
    EXPECT_EQ(Run(6, 0.25f, &states), (std::vector<int>{75, 60, 45, 30, 15, 15}));
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 1, 1, 0}));

    states.clear();
    ASSERT_TRUE(RestoreMusic());
    EXPECT_EQ(Run(6, 0.25f, &states), (std::vector<int>{15, 30, 45, 60, 75, 75}));
    EXPECT_EQ(states, (std::vector<int>{2, 2, 2, 2, 2, 3}));
}

TEST_F(MusicFaderTest, SmallStepsLandOnTheTargetAfterAboutOneSecond)
{
    KillMusic(1.0f);
    // Fifty steps of 0.02 s make one second; the extra steps cover the rounding of the float sum
    // and the state change one update later.
    const std::vector<int> down = Run(52, 0.02f);
    EXPECT_EQ(down.back(), 15);
    EXPECT_EQ(fader._state, MusicFader::kHolding);
    RestoreMusic();
    EXPECT_EQ(Run(52, 0.02f).back(), 75);
    EXPECT_EQ(fader._state, MusicFader::kIdle);
}

TEST_F(MusicFaderTest, VolumesAreTruncatedTowardZero)
{
    // From 75 to 0 over the one-second length set in SetUp, 0.3 s is a step of 22.5.
    fader.SetTarget(0);
    fader.CaptureStart();
    fader.Command(MusicFader::kFadeDown, false);
    // 75 - 22.5 is 52.5: truncating the step gives 53, not 52.
    EXPECT_EQ(Run(2, 0.3f), (std::vector<int>{75, 53}));
}

TEST_F(MusicFaderTest, CommandsOnlyMoveFromTheirOwnState)
{
    // Each command is taken only from one state. Restore and kill are refused mid-fade, and kill
    // does not capture the start again. Jump-to-target is accepted while fading down, and
    // jump-back only once holding. Seven is no command at all.
    KillMusic(1.0f);
    Run(2, 0.25f);
    EXPECT_FALSE(RestoreMusic());  // still fading down
    EXPECT_FALSE(KillMusic(1.0f));
    EXPECT_EQ(fader._startVolume, 75);  // not captured again mid-fade
    EXPECT_EQ(fader._state, MusicFader::kFadingDown);

    EXPECT_FALSE(fader.Command(MusicFader::kJumpBack, false));
    EXPECT_TRUE(fader.Command(MusicFader::kJumpToTarget, false));
    EXPECT_EQ(g_SoundSystem.GetMusicVolume(), fader._targetVolume);
    // Jumping also clears the elapsed time for the next fade.
    EXPECT_EQ(fader._elapsed, 0.0f);
    EXPECT_FALSE(fader.Command(MusicFader::kJumpToTarget, false));
    EXPECT_TRUE(fader.Command(MusicFader::kJumpBack, true));
    EXPECT_EQ(g_SoundSystem.GetMusicVolume(), 75);
    EXPECT_EQ(fader._state, MusicFader::kIdle);
    EXPECT_FALSE(fader.Command(7, true));
}

TEST_F(MusicFaderTest, TargetIsClampedToAVolume)
{
    // The target is clamped to 0..100.
    for (auto [given, stored] : {std::pair{150, 100}, {-5, 0}, {40, 40}}) {
        fader.SetTarget(given);
        EXPECT_EQ(fader._targetVolume, stored);
    }
}

TEST_F(MusicFaderTest, FadesWithoutLengthLandAtOnce)
{
    // SetUp is called again because the fader keeps its state between iterations. A zero, negative
    // or non-finite length puts 15 on the first update and changes state on the second.
    for (float seconds : {0.0f, -2.0f, NAN, INFINITY}) {
        SCOPED_TRACE(seconds);
        SetUp();
        ASSERT_TRUE(KillMusic(seconds));
        std::vector<int> states;
        EXPECT_EQ(Run(2, 0.02f, &states), (std::vector<int>{15, 15}));
        EXPECT_EQ(states, (std::vector<int>{1, 0}));
    }
}

TEST_F(MusicFaderTest, BadTimeStepsDoNotAdvanceTheFade)
{
    KillMusic(1.0f);
    Run(1, 0.5f);
    // After 0.5 s the volume is 75 - 60 * 0.5 = 45. Each bad step rewrites that volume without
    // adding to the elapsed time.
    for (float dt : {0.0f, -1.0f, NAN})
        EXPECT_EQ(Run(1, dt), std::vector<int>{45});
    EXPECT_EQ(fader._elapsed, 0.5f);
}

} // namespace
