/*
 * Tests VideoPlayer on Ogg clips that the fixtures write into the test folder. A player is built
 * from a path and a loop flag, started with SetPaused(false, name) and moved on with
 * Update(seconds), which copies a due decoded frame into its texture. The tests cover the
 * frame-to-texture row order, a texture kept when no frame is due, the sound fades chosen by a
 * video's name, finishing versus looping, reading a clip from a tar resource pack, and files that
 * cannot play. Players share the global g_VideoManager: the first player creates it, and the tests
 * expect it to go back to null once the last player holding it is gone. A player with
 * _advancesManager set to false leaves the advancing to the others.
 */
#include "MovieFixtures.h"

#include "foundation/ResourcePacks.h"
#include "foundation/TarBuilder.h"

#include <cstring>

using namespace movietest;
using namespace videotest;

namespace {

class VideoPlayerTest : public MovieTestBase {
protected:
    // Waits for the worker, then lets the player copy the due frame.
    static void ShowNextFrame(VideoPlayer& player, float seconds)
    {
        // More than one frame must be queued before the update. An ASSERT inside a helper returns
        // only from the helper, so the calling test carries on after a failure here.
        ASSERT_TRUE(WaitFor([&] { return player.GetClip()->GetNumReadyFrames() > 1; }));
        player.Update(seconds);
    }
    // The texture's pixels as the last upload left them (a texture locked again and again keeps them).
    static std::vector<unsigned char> TexturePixels(VideoPlayer& player, int& pitch)
    {
        // LockRect writes the row length in bytes into pitch; the copy takes pitch times the
        // texture height bytes and then releases the lock.
        auto* bits = static_cast<unsigned char*>(player.GetTexture()->LockRect(pitch));
        std::vector<unsigned char> pixels(bits, bits + size_t(pitch) * size_t(player.GetTexture()->GetHeight()));
        player.GetTexture()->UnlockRect();
        return pixels;
    }
};

TEST_F(VideoPlayerTest, TheFramesFirstRowLandsInTheTexturesLastRow)
{
    WriteBytes("Movies/Test/Split.ogv", SplitClip(640, 480, 4));
    VideoPlayer player("Movies/Test/Split.ogv", false);
    ASSERT_NE(player.GetClip(), nullptr);
    ASSERT_NE(player.GetTexture(), nullptr);
    EXPECT_EQ(player.GetTexture()->GetWidth(), 640);
    EXPECT_EQ(player.GetTexture()->GetHeight(), 480);
    player.SetPaused(false, "Intro");
    ShowNextFrame(player, 0.0f);
    // The second step moves the clock a millisecond past 1/25 s, so the frame due at that time is
    // the one copied.
    ShowNextFrame(player, 1.0f / 25.0f + 0.001f);
    int pitch = 0;
    const std::vector<unsigned char> pixels = TexturePixels(player, pitch);
    ASSERT_EQ(pitch, 640 * 4);
    // Texture bytes run blue, green, red, alpha, so {0,0,255} is red. The frame's top row must sit
    // in the texture's last row and its bottom row in the first, checked at column 320 within a
    // colour distance of 24.
    const unsigned char red[3] = {0, 0, 255};
    const unsigned char blue[3] = {255, 0, 0};
    EXPECT_LE(Distance(&pixels[size_t(479) * size_t(pitch) + 320 * 4], red), 24) << "frame row 0";
    EXPECT_LE(Distance(&pixels[320 * 4], blue), 24) << "frame row 479";
    // The copied pixels carry an opaque alpha byte.
    EXPECT_EQ(pixels[3], 255);
}

TEST_F(VideoPlayerTest, WithoutADueFrameTheTextureKeepsItsPicture)
{
    WriteBytes("Movies/Test/Bars.ogv", BarsClip(64, 48, 20));
    VideoPlayer player("Movies/Test/Bars.ogv", false);
    player.SetPaused(false, "Intro");
    ShowNextFrame(player, 0.0f);
    ShowNextFrame(player, 0.041f);
    int pitch = 0;
    const std::vector<unsigned char> before = TexturePixels(player, pitch);
    // The worker decodes on until the queue is full: only then does the count hold still.
    const TheoraVideoClip& clip = *player.GetClip();
    ASSERT_TRUE(WaitFor([&] { return clip.GetNumReadyFrames() == clip.GetNumPrecachedFrames(); }));
    // Update(0.0) does not move the clock, so no frame falls due: the queue count must hold still
    // and the texture must match the earlier copy byte for byte.
    const int ready = player.GetClip()->GetNumReadyFrames();
    player.Update(0.0f);
    EXPECT_EQ(player.GetClip()->GetNumReadyFrames(), ready) << "no frame was taken";
    EXPECT_EQ(TexturePixels(player, pitch), before);
}

TEST_F(VideoPlayerTest, StartingAVideoFadesTheTracksOfItsName)
{
    WriteBytes("Movies/Test/Bars.ogv", BarsClip(32, 32, 2));
    struct Case {
        const char* name;
        bool loop;
        std::vector<std::string> calls;
    };
    // Intro starts no sound. Trailer and Zastavka fade everything out over 1.5 s and fade in one
    // track of the same name. Other names, such as Coast and lower-case trailer, fade out over 0.5
    // s and fade in their _Music, _Voice and _sound tracks. The loop flag decides between loop and
    // once.
    const Case cases[] = {
        {"Intro", true, {}},
        {"Trailer", false, {"out all 1.5", "in Trailer 1.5 once"}},
        {"Zastavka", true, {"out all 1.5", "in Zastavka 1.5 loop"}},
        {"Coast", true, {"out all 0.5", "in Coast_Music 0.5 loop", "in Coast_Voice 0.5 loop", "in Coast_sound 0.5 loop"}},
        {"trailer", false, {"out all 0.5", "in trailer_Music 0.5 once", "in trailer_Voice 0.5 once",
                            "in trailer_sound 0.5 once"}},
    };
    for (const Case& c : cases) {
        // The host's recorded calls are cleared before each player, so each case sees only its own
        // calls.
        _host.calls.clear();
        VideoPlayer player("Movies/Test/Bars.ogv", c.loop);
        player.SetPaused(false, c.name);
        EXPECT_EQ(_host.calls, c.calls) << c.name;
        EXPECT_FALSE(player.GetClip()->IsPaused());
        _host.calls.clear();
        player.SetPaused(true, c.name);
        EXPECT_TRUE(_host.calls.empty()) << "pausing touches no sound";
        EXPECT_TRUE(player.GetClip()->IsPaused());
    }
}

TEST_F(VideoPlayerTest, PlayersShareOneManagerThatAdvancesOncePerFrame)
{
    WriteBytes("Movies/Test/Bars.ogv", BarsClip(32, 32, 40));
    ASSERT_EQ(g_VideoManager, nullptr);
    auto first = std::make_unique<VideoPlayer>("Movies/Test/Bars.ogv", false);
    auto second = std::make_unique<VideoPlayer>("Movies/Test/Bars.ogv", false);
    // From here only the first player's Update advances the shared manager. The checks below rely
    // on this: one 0.1 s update from each player leaves both clips at 0.1 s.
    second->_advancesManager = false;
    ASSERT_NE(g_VideoManager, nullptr);
    EXPECT_EQ(g_VideoManager->GetNumClips(), 2);
    EXPECT_EQ(g_VideoManager->GetNumWorkerThreads(), 1);
    first->SetPaused(false, "Intro");
    second->SetPaused(false, "Intro");
    ASSERT_TRUE(WaitFor([&] { return second->GetClip()->GetNumReadyFrames() > 3; }));
    first->Update(0.1f);
    second->Update(0.1f);
    EXPECT_FLOAT_EQ(first->GetClip()->GetTimePosition(), 0.1f);
    EXPECT_FLOAT_EQ(second->GetClip()->GetTimePosition(), 0.1f);
    // At 0.04 s a frame, frame 2 falls due at 0.08 s and frame 3 at 0.12 s, so at 0.1 s the second
    // clip has nothing further due.
    EXPECT_EQ(second->GetClip()->GetNextFrame(), nullptr) << "the second player took frame 2; frame 3 is due at 0.12";
    // Updating only the first player by 0.05 s moves the shared clock to 0.15 s, past frame 3's
    // time, for the second clip as well.
    first->Update(0.05f);
    TheoraVideoFrame* frame = second->GetClip()->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameNumber(), 3);

    // Each destroyed player gives up its clip. The manager stays while one player remains and is
    // gone after the last.
    first.reset();
    ASSERT_NE(g_VideoManager, nullptr) << "the second player still holds it";
    EXPECT_EQ(g_VideoManager->GetNumClips(), 1);
    second.reset();
    EXPECT_EQ(g_VideoManager, nullptr);
}

TEST_F(VideoPlayerTest, ANonLoopingClipFinishesAndALoopingOneNever)
{
    WriteBytes("Movies/Test/Bars.ogv", BarsClip(32, 32, 10));
    VideoPlayer once("Movies/Test/Bars.ogv", false);
    VideoPlayer looping("Movies/Test/Bars.ogv", true);
    looping._advancesManager = false;
    // Ten frames at 0.04 s each make 0.4 s.
    EXPECT_NEAR(once.GetDuration(), 0.4f, 1e-4f);
    once.SetPaused(false, "Intro");
    looping.SetPaused(false, "Intro");
    // The loop runs at most 40 steps of 0.04 s, 1.6 s in all, four times the clip's length. Each
    // step first waits for a decoded frame or for the clip to be done, so the clock does not run
    // ahead of decoding.
    for (int i = 0; i < 40 && !once.IsFinished(); ++i) {
        WaitFor([&] { return once.GetClip()->GetNumReadyFrames() > 0 || once.GetClip()->IsDone(); });
        once.Update(0.04f);
        looping.Update(0.04f);
    }
    EXPECT_TRUE(once.IsFinished());
    EXPECT_FALSE(looping.IsFinished());
    // Rewinding clears the finished state.
    once.Rewind();
    EXPECT_FALSE(once.IsFinished()) << "a rewound clip plays again";
}

TEST_F(VideoPlayerTest, ReleasingTheManagerAtShutdownStopsDecodingOfOpenPlayers)
{
    WriteBytes("Movies/Test/Bars.ogv", BarsClip(64, 48, 40));
    auto player = std::make_unique<VideoPlayer>("Movies/Test/Bars.ogv", true);
    player->SetPaused(false, "Intro");
    // The manager is released while a player still uses it. The player's later updates must then
    // run without any manager.
    ReleaseVideoManager();
    EXPECT_EQ(g_VideoManager, nullptr);
    for (int i = 0; i < 50; ++i)
        player->Update(0.04f);
    player.reset();  // the last reference: the manager goes with its clip
    EXPECT_EQ(g_VideoManager, nullptr);
    ReleaseVideoManager();
}

TEST_F(VideoPlayerTest, AClipInsideAResourcePackPlays)
{
    const std::vector<unsigned char> bytes = BarsClip(32, 32, 6);
    // The clip exists only inside videos.tar, built as one entry followed by the tar end marker,
    // so the player must read it through the resource packs. PlayAll must return all six frames.
    _folder.Write("videos.tar", TarBuilder::Entry("Movies/Packed/Packed_Video.ogv", std::string(bytes.begin(), bytes.end())) +
                                    TarBuilder::End());
    ASSERT_TRUE(ResourcePacks::Instance().AddArchive("videos.tar"));
    {
        VideoPlayer player("Movies/Packed/Packed_Video.ogv", false);
        ASSERT_NE(player.GetClip(), nullptr);
        player.SetPaused(false, "Intro");
        EXPECT_EQ(PlayAll(*g_VideoManager, *player.GetClip()).size(), 6u);
    }
    // The packs are a single shared instance, so they are cleared to keep the archive from later
    // tests.
    ResourcePacks::Instance().Clear();
}

TEST_F(VideoPlayerTest, AFileThatCannotPlayLeavesThePlayerWithoutAClip)
{
    std::vector<unsigned char> bars = BarsClip(32, 32, 4);
    WriteBytes("Movies/Bad/Text.ogv", {'n', 'o', ' ', 'v', 'i', 'd', 'e', 'o'});
    WriteBytes("Movies/Bad/Cut.ogv", std::vector<unsigned char>(bars.begin(), bars.begin() + 300));
    // A missing file, eight bytes of text and the first 300 bytes of a real clip all fail to open.
    // The player must then report itself finished with zero duration, and take updates, starts and
    // rewinds without any sound.
    for (const char* path : {"Movies/Bad/Missing.ogv", "Movies/Bad/Text.ogv", "Movies/Bad/Cut.ogv"}) {
        const int before = LogCount("ERROR");
        VideoPlayer player(path, true);
        EXPECT_EQ(player.GetClip(), nullptr) << path;
        EXPECT_EQ(player.GetTexture(), nullptr);
        EXPECT_TRUE(player.IsFinished());
        EXPECT_EQ(player.GetDuration(), 0.0f);
        player.Update(0.1f);
        player.SetPaused(false, "Coast");
        player.Rewind();
        EXPECT_TRUE(_host.calls.empty()) << "no sound for a video that cannot play";
        // Each file adds exactly one error line, and the missing file's path appears in exactly
        // one log line.
        EXPECT_EQ(LogCount("ERROR"), before + 1) << path;
        EXPECT_EQ(g_VideoManager, nullptr) << "nothing holds the manager";
    }
    EXPECT_EQ(LogCount("Movies/Bad/Missing.ogv"), 1);
}

} // namespace
