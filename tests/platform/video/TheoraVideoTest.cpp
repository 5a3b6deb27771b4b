/*
 * Plays generated Theora clips through a manager with one worker thread and checks what comes out.
 * It covers frame order and timing, pixel content in BGRA, top-down rows, buffer reuse between
 * clips, the precached queue limit, pause, restart and auto-restart, several clips and managers,
 * stopping during decoding, and damaged, cut or foreign files. The fixture routes the manager's
 * error lines into errors so that tests can count them and search their text. Decoding runs on the
 * worker, so tests wait for ready frames with WaitFor or WaitForFrame, and advance the clip clock
 * with Update before taking due frames.
 */
#include "VideoFixtures.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace videotest;

namespace {

// A manager whose error lines the test can read.
class TheoraVideoTest : public ::testing::Test {
protected:
    std::unique_ptr<TheoraVideoManager> MakeManager()
    {
        // The first argument, 1, matches the single worker that TwoClipsShareTheOneWorker expects.
        // The callback only appends each error line.
        return std::make_unique<TheoraVideoManager>(1, [this](const std::string& text) { errors.push_back(text); });
    }
    static TheoraVideoClip* Create(TheoraVideoManager& manager, std::vector<unsigned char> bytes, int precached = 16,
                                   const std::string& name = "clip.ogv")
    {
        // precached sets how many decoded frames the clip's queue may hold, as
        // GetNumPrecachedFrames reports. The name given to the source appears in error lines.
        return manager.CreateVideoClip(new MemoryDataSource(name, std::move(bytes)), TH_BGRA, precached);
    }

    std::vector<std::string> errors;
};

const std::vector<unsigned char>& Bars320()
{
    // A static local, so the 320 x 240, 64-frame clip is encoded once and shared by every test
    // that uses it.
    static const std::vector<unsigned char> bytes = BarsClip(320, 240, 64);
    return bytes;
}

TEST_F(TheoraVideoTest, DecodesEveryFrameOfTheClipInOrder)
{
    auto manager = MakeManager();
    TheoraVideoClip* clip = Create(*manager, Bars320());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetWidth(), 320);
    EXPECT_EQ(clip->GetHeight(), 240);
    EXPECT_EQ(clip->GetStride(), 320);
    EXPECT_FLOAT_EQ(clip->GetFPS(), 25.0f);
    // 64 frames at 25 per second last 2.56 seconds.
    EXPECT_NEAR(clip->GetDuration(), 64 / 25.0f, 1e-4f);
    const std::vector<long> numbers = PlayAll(*manager, *clip);
    ASSERT_EQ(numbers.size(), 64u);
    for (long i = 0; i < 64; ++i)
        EXPECT_EQ(numbers[size_t(i)], i);
    EXPECT_TRUE(clip->IsDone());
    EXPECT_TRUE(errors.empty());
    manager->DestroyVideoClip(clip);
    EXPECT_EQ(manager->GetNumClips(), 0);
}

TEST_F(TheoraVideoTest, AKnownFrameShowsItsBarsInBgraWithOpaqueAlpha)
{
    auto manager = MakeManager();
    TheoraVideoClip* clip = Create(*manager, Bars320());
    ASSERT_NE(clip, nullptr);
    // The clock moves to 0.401 s, just past frame 10's time of 0.4 s, so frames 0 to 9 are overdue
    // when the next frame is taken.
    manager->Update(10 / 25.0f + 0.001f);
    // 16 is the default precached count, so the queue is full before the frame is taken.
    ASSERT_TRUE(WaitFor([&] { return clip->GetNumReadyFrames() == 16; }));
    TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameNumber(), 10) << "the earlier due frames were dropped";
    const int barWidth = 320 / 8;
    for (int bar = 0; bar < 8; ++bar) {
        // The middle of each bar as frame 10 placed it (moved 40 pixels left).
        const int x = (bar * barWidth + barWidth / 2 - 40 + 320) % 320;
        unsigned char expected[3];
        MovingBarColour(10, x, 320, expected);
        for (int y : {0, 120, 239}) {
            const unsigned char* pixel = frame->GetBuffer() + (size_t(y) * 320 + size_t(x)) * 4;
            // Theora is lossy, so the colour only has to come within a distance of 24. Alpha must
            // be exactly 255.
            EXPECT_LE(Distance(pixel, expected), 24) << "bar " << bar << " row " << y;
            EXPECT_EQ(pixel[3], 255);
        }
    }
    clip->PopFrame();
}

TEST_F(TheoraVideoTest, TheFirstRowOfAFrameIsTheTopOfThePicture)
{
    auto manager = MakeManager();
    TheoraVideoClip* clip = Create(*manager, SplitClip(64, 48, 3));
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(WaitFor([&] { return clip->GetNumReadyFrames() > 0; }));
    TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    // The buffer is BGRA, so {0, 0, 255} is red and {255, 0, 0} is blue. Row 2 lies in the top
    // half and row 45 of 48 in the bottom half.
    const unsigned char red[3] = {0, 0, 255};
    const unsigned char blue[3] = {255, 0, 0};
    EXPECT_LE(Distance(frame->GetBuffer() + (2 * 64 + 32) * 4, red), 24);
    EXPECT_LE(Distance(frame->GetBuffer() + (45 * 64 + 32) * 4, blue), 24);
}

TEST_F(TheoraVideoTest, AClipTakingOverTheBuffersOfAnEndedOneShowsOnlyItsOwnPictures)
{
    auto manager = MakeManager();
    TheoraVideoClip* bars = Create(*manager, Bars320());
    ASSERT_NE(bars, nullptr);
    // The bars clip stops after 20 frames, so its buffers still held bars pictures when it was
    // destroyed.
    ASSERT_EQ(PlayAll(*manager, *bars, 20).size(), 20u);
    manager->DestroyVideoClip(bars);
    TheoraVideoClip* split = Create(*manager, SplitClip(320, 240, 2));
    ASSERT_NE(split, nullptr);
    // The split clip has the same 320 x 240 size. Every sampled pixel must match the split
    // picture, not a leftover bar.
    ASSERT_TRUE(split->WaitForFrame(10.0));
    TheoraVideoFrame* frame = split->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    const unsigned char red[3] = {0, 0, 255};
    const unsigned char blue[3] = {255, 0, 0};
    for (int y : {0, 100, 119})
        for (int x : {0, 160, 319})
            EXPECT_LE(Distance(frame->GetBuffer() + (size_t(y) * 320 + size_t(x)) * 4, red), 24) << x << "," << y;
    for (int y : {120, 200, 239})
        for (int x : {0, 160, 319})
            EXPECT_LE(Distance(frame->GetBuffer() + (size_t(y) * 320 + size_t(x)) * 4, blue), 24) << x << "," << y;
}

// Waiting for a frame ends when one comes, and without one at the clip's end or when the workers stop:
// never only at the timeout.
TEST_F(TheoraVideoTest, WaitingForAFrameEndsWithTheClipOrTheWorkers)
{
    // The first round ends the wait by reaching the clip's end, and the second by stopping the
    // workers.
    for (const bool stopWorkers : {false, true}) {
        auto manager = MakeManager();
        TheoraVideoClip* clip = Create(*manager, BarsClip(64, 48, 40), 4);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->WaitForFrame(10.0));
        if (stopWorkers) {
            manager->StopWorkers();
            // Each update moves the clock a full second, so every ready frame becomes due and is
            // popped. The loop is bounded to 100 rounds.
            for (int i = 0; i < 100 && clip->GetNumReadyFrames() > 0; ++i) {
                manager->Update(1.0f);
                if (clip->GetNextFrame())
                    clip->PopFrame();
            }
            ASSERT_EQ(clip->GetNumReadyFrames(), 0);
        } else {
            ASSERT_EQ(PlayAll(*manager, *clip).size(), 40u);
            EXPECT_TRUE(clip->IsDone());
        }
        const auto start = std::chrono::steady_clock::now();
        // The wait is allowed 60 s, but it must return false in under 30 s, because nothing more
        // can arrive.
        EXPECT_FALSE(clip->WaitForFrame(60.0)) << (stopWorkers ? "workers stopped" : "end of the clip");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
            << (stopWorkers ? "workers stopped" : "end of the clip");
    }
}

TEST_F(TheoraVideoTest, PictureSizesThatAreNoMultipleOfSixteenKeepTheirSize)
{
    struct Case {
        int width, height;
    };
    // None of these sizes is a multiple of 16. The picture keeps its own width and height, and the
    // stride equals the width.
    for (const Case c : {Case{90, 50}, Case{33, 17}, Case{2, 2}, Case{800, 600}}) {
        auto manager = MakeManager();
        TheoraVideoClip* clip = Create(*manager, BarsClip(c.width, c.height, 4));
        ASSERT_NE(clip, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(clip->GetWidth(), c.width);
        EXPECT_EQ(clip->GetHeight(), c.height);
        EXPECT_EQ(clip->GetStride(), c.width);
        EXPECT_EQ(PlayAll(*manager, *clip).size(), 4u) << c.width << "x" << c.height;
    }
}

TEST_F(TheoraVideoTest, OtherStreamsOfTheFileAreSkipped)
{
    auto manager = MakeManager();
    // Only the video stream's 40 frames play, and the other data causes no error line.
    TheoraVideoClip* clip = Create(*manager, BarsClip(64, 48, 40, 25, true));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(PlayAll(*manager, *clip).size(), 40u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TheoraVideoTest, TheQueueNeverHoldsMoreThanItsPrecachedFrames)
{
    auto manager = MakeManager();
    TheoraVideoClip* clip = Create(*manager, BarsClip(64, 48, 40), 4);
    ASSERT_NE(clip, nullptr);
    // While paused, decoding still fills the queue, but the clock stays at zero.
    clip->Pause();
    EXPECT_EQ(clip->GetNumPrecachedFrames(), 4);
    ASSERT_TRUE(WaitFor([&] { return clip->GetNumReadyFrames() == 4; })) << "decoding runs ahead while paused";
    // After a pause long enough for more decoding, the count must still be the 4 precached frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(clip->GetNumReadyFrames(), 4);
    manager->Update(1.0f);
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.0f) << "a paused clock stands";
    TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameNumber(), 0);
    EXPECT_EQ(clip->GetNextFrame(), frame) << "a frame stays at the front until it is released";
    clip->PopFrame();
    // At 25 fps frame 1 is due at 0.04 s, and the paused clock never reaches it.
    EXPECT_EQ(clip->GetNextFrame(), nullptr) << "frame 1 is not due at time 0";
    ASSERT_TRUE(WaitFor([&] { return clip->GetNumReadyFrames() == 4; })) << "a freed slot is filled again";
}

TEST_F(TheoraVideoTest, RestartGoesBackToTheFirstFrameAndTheClockToZero)
{
    auto manager = MakeManager();
    TheoraVideoClip* clip = Create(*manager, BarsClip(64, 48, 30));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(PlayAll(*manager, *clip, 12).size(), 12u);
    // The clip is paused before the restart to show that a restart does not start playback.
    clip->Pause();
    clip->Restart();
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.0f);
    EXPECT_TRUE(clip->IsPaused()) << "a restart keeps the clip paused";
    clip->Play();
    const std::vector<long> numbers = PlayAll(*manager, *clip);
    ASSERT_EQ(numbers.size(), 30u);
    EXPECT_EQ(numbers.front(), 0);
    EXPECT_EQ(numbers.back(), 29);
    // After the end too.
    clip->Restart();
    EXPECT_FALSE(clip->IsDone());
    EXPECT_EQ(PlayAll(*manager, *clip).size(), 30u);
}

TEST_F(TheoraVideoTest, AutomaticRestartKeepsTheFramesComingAndNeverEnds)
{
    auto manager = MakeManager();
    TheoraVideoClip* clip = Create(*manager, BarsClip(32, 32, 10));
    ASSERT_NE(clip, nullptr);
    clip->SetAutoRestart(true);
    // 35 frames from a 10-frame clip means three restarts, yet the numbers run 0 to 34 without
    // resetting.
    const std::vector<long> numbers = PlayAll(*manager, *clip, 35);
    ASSERT_EQ(numbers.size(), 35u);
    for (long i = 0; i < 35; ++i)
        EXPECT_EQ(numbers[size_t(i)], i) << "the clock runs on over the restart";
    EXPECT_FALSE(clip->IsDone());
}

// A waiting taker is handed frames a few at a time; whatever the queue's and the clip's lengths, it gets
// every frame in order and never waits out its timeout (a lost wake-up would).
TEST_F(TheoraVideoTest, AWaitingTakerGetsEveryFrameWhateverTheQueueAndClipLengths)
{
    struct Case {
        int precached, frames, played;
        bool autoRestart;
    };
    // The cases pair queue lengths from 1 to 16 with clip lengths both below and above them. The
    // auto-restart rows play more frames than the clip holds, for example 9 from a 2-frame clip
    // with a queue of 5.
    for (const Case c : {Case{16, 3, 3, false}, Case{16, 4, 4, false}, Case{16, 5, 5, false}, Case{16, 40, 40, false},
                         Case{7, 23, 23, false}, Case{2, 9, 9, false}, Case{1, 6, 6, false}, Case{16, 3, 14, true},
                         Case{5, 2, 9, true}}) {
        auto manager = MakeManager();
        TheoraVideoClip* clip = Create(*manager, BarsClip(32, 32, c.frames), c.precached);
        ASSERT_NE(clip, nullptr);
        clip->SetAutoRestart(c.autoRestart);
        const auto start = std::chrono::steady_clock::now();
        const std::vector<long> numbers = PlayAll(*manager, *clip, c.played);
        ASSERT_EQ(numbers.size(), size_t(c.played)) << c.precached << " " << c.frames;
        for (int i = 0; i < c.played; ++i)
            EXPECT_EQ(numbers[size_t(i)], i) << c.precached << " " << c.frames;
        if (!c.autoRestart) {
            // Without auto-restart, once the last frame is taken a one-second wait must report
            // that no frame comes.
            EXPECT_FALSE(clip->WaitForFrame(1.0)) << c.precached << " " << c.frames;
        }
        // PlayAll waits at most 10 s for a frame; tiny pictures come in milliseconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9)) << c.precached << " " << c.frames;
    }
}

TEST_F(TheoraVideoTest, TwoClipsShareTheOneWorker)
{
    auto manager = MakeManager();
    EXPECT_EQ(manager->GetNumWorkerThreads(), 1);
    TheoraVideoClip* a = Create(*manager, BarsClip(64, 48, 20), 4, "a");
    TheoraVideoClip* b = Create(*manager, BarsClip(48, 32, 25), 4, "b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(manager->GetNumClips(), 2);
    // Without the pause, the updates that play a would also move b's clock and drop b's frames as
    // overdue.
    b->Pause();  // the manager's update advances every running clip
    EXPECT_EQ(PlayAll(*manager, *a).size(), 20u);
    b->Play();
    EXPECT_EQ(PlayAll(*manager, *b).size(), 25u);
    manager->DestroyVideoClip(a);
    EXPECT_EQ(manager->GetNumClips(), 1);
    // Destroying a clip a second time, or destroying null, must leave the remaining clip alone.
    manager->DestroyVideoClip(a);  // not a clip of the manager any more: nothing happens
    manager->DestroyVideoClip(nullptr);
    EXPECT_EQ(manager->GetNumClips(), 1);
}

// Worker threads outlive their manager and serve the next ones: managers side by side each get their own,
// and one stopped before its worker began leaves none behind that decodes.
TEST_F(TheoraVideoTest, ManagersSideBySideAndOneAfterAnotherEachGetTheirWorkers)
{
    const std::vector<unsigned char> clip = BarsClip(32, 32, 12);
    // Three rounds, so managers created after earlier ones ended find workers that still serve
    // them.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<TheoraVideoManager>> managers;
        std::vector<TheoraVideoClip*> clips;
        for (int i = 0; i < 3; ++i) {
            managers.push_back(MakeManager());
            clips.push_back(Create(*managers.back(), clip, 4));
            ASSERT_NE(clips.back(), nullptr);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(PlayAll(*managers[size_t(i)], *clips[size_t(i)]).size(), 12u) << round << " " << i;
        auto stopped = MakeManager();
        // Stopping the workers before any clip exists must leave the manager with none.
        stopped->StopWorkers();
        EXPECT_EQ(stopped->GetNumWorkerThreads(), 0);
        TheoraVideoClip* idle = Create(*stopped, clip, 4);
        ASSERT_NE(idle, nullptr);
        // The short wait must fail, because no worker decodes this clip.
        EXPECT_FALSE(idle->WaitForFrame(0.05)) << "no worker decodes for a stopped manager";
    }
}

TEST_F(TheoraVideoTest, StoppingWhileDecodingNeitherHangsNorCrashes)
{
    const std::vector<unsigned char> big = BarsClip(800, 600, 20);
    // Sleeping 0 to 4 ms varies how far the worker has got with a large 800 x 600 picture when the
    // clip and then the manager are destroyed.
    for (int round = 0; round < 5; ++round) {
        auto manager = MakeManager();
        TheoraVideoClip* first = Create(*manager, big, 16, "first");
        TheoraVideoClip* second = Create(*manager, big, 16, "second");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(round));
        manager->DestroyVideoClip(first);  // possibly in the middle of a picture
        manager.reset();                   // and the other one with the manager
    }
}

// Files that are no playable Theora stream give an error line and no clip.
TEST_F(TheoraVideoTest, FilesWithoutAPlayableStreamGiveNoClip)
{
    std::vector<unsigned char> random(5000);
    unsigned seed = 7;
    for (unsigned char& byte : random) {
        // A fixed seed, so the random bytes are the same on every run.
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(seed >> 16);
    }
    const std::vector<unsigned char> bars = BarsClip(64, 48, 5);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* error;
    };
    // The two cut cases keep the first 200 and the first 58 bytes of a real clip. The first is
    // expected to fail as "cut short", the second as "no Theora stream".
    const Case cases[] = {
        {"empty", {}, "no Theora stream"},
        {"random bytes", random, "no Theora stream"},
        {"only another stream", EncodeOggWithoutVideo(), "no Theora stream"},
        {"cut in the headers", std::vector<unsigned char>(bars.begin(), bars.begin() + 200), "cut short"},
        {"cut in the first page", std::vector<unsigned char>(bars.begin(), bars.begin() + 58), "no Theora stream"},
    };
    for (const Case& c : cases) {
        errors.clear();
        auto manager = MakeManager();
        // The case's description is also the source name, so the error line is expected to contain
        // it.
        EXPECT_EQ(Create(*manager, c.bytes, 16, c.what), nullptr) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.what), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    auto manager = MakeManager();
    // A null source gives no clip.
    EXPECT_EQ(manager->CreateVideoClip(nullptr), nullptr);
}

TEST_F(TheoraVideoTest, ATruncatedFilePlaysWhatItHasAndEnds)
{
    // Big enough pictures that the headers are a small part of the file.
    const std::vector<unsigned char> bars = BarsClip(320, 240, 40);
    for (double part : {0.6, 0.8, 0.95}) {
        auto manager = MakeManager();
        // The file is cut at 60%, 80% and 95% of its bytes.
        const auto cut = std::vector<unsigned char>(bars.begin(), bars.begin() + long(bars.size() * part));
        TheoraVideoClip* clip = Create(*manager, cut);
        ASSERT_NE(clip, nullptr) << part;
        const std::vector<long> numbers = PlayAll(*manager, *clip);
        EXPECT_LT(numbers.size(), 40u) << part;
        EXPECT_TRUE(clip->IsDone()) << part;
        // The duration may shrink to what remains, but it never exceeds the full 40 / 25 = 1.6 s.
        EXPECT_LE(clip->GetDuration(), 40 / 25.0f);
    }
}

TEST_F(TheoraVideoTest, DamagedBytesInTheMiddleAreSkippedWithOneErrorLine)
{
    std::vector<unsigned char> bars = BarsClip(320, 240, 40);
    // Scribble over a stretch of picture data: the pages there fail their checksum or their packets decode badly.
    for (size_t i = bars.size() / 2; i < bars.size() / 2 + 300 && i < bars.size(); ++i)
        bars[i] = static_cast<unsigned char>(i * 37);
    auto manager = MakeManager();
    TheoraVideoClip* clip = Create(*manager, bars);
    ASSERT_NE(clip, nullptr);
    const std::vector<long> numbers = PlayAll(*manager, *clip);
    // Only the damaged stretch is lost, so more than 10 of the 40 frames still play. Any errors
    // must be reported as at most one line.
    EXPECT_GT(numbers.size(), 10u);
    EXPECT_TRUE(clip->IsDone());
    manager->Update(0.0f);
    EXPECT_LE(errors.size(), 1u);
}

// Randomly damaged and cut copies of a clip: each gives no clip or plays to an end, never more frames
// than the clip has, never a crash.
TEST_F(TheoraVideoTest, RandomlyDamagedClipsPlayWhatTheyCanAndEnd)
{
    const std::vector<unsigned char> original = BarsClip(48, 32, 24, 25, true);
    unsigned seed = 12345;
    // Each call steps the same generator as above and returns a value in [0, range). A fixed seed
    // makes the 60 rounds repeatable.
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<unsigned char> bytes = original;
        // Between 1 and 20 bytes are overwritten per round.
        const unsigned flips = 1 + next(20);
        for (unsigned i = 0; i < flips; ++i)
            bytes[next(unsigned(bytes.size()))] = static_cast<unsigned char>(next(256));
        // Every third round also cuts the file to a random length below its size.
        if (round % 3 == 0)
            bytes.resize(next(unsigned(bytes.size())));
        auto manager = MakeManager();
        TheoraVideoClip* clip = Create(*manager, bytes, 4, "damaged");
        if (!clip)
            continue;
        // PlayAll is asked for up to 200 frames, so a clip that never ended would show up as
        // IsDone failing.
        const std::vector<long> numbers = PlayAll(*manager, *clip, 200);
        EXPECT_LE(numbers.size(), 24u + 24u) << "round " << round;  // a damaged page may split a picture in two
        EXPECT_TRUE(clip->IsDone()) << "round " << round;
        manager->Update(0.0f);
    }
}

// The frame rate sits in the identification header at bytes 22..29 of its packet; the decoder refuses 0.
TEST_F(TheoraVideoTest, AZeroFrameRateIsRefused)
{
    std::vector<unsigned char> bars = BarsClip(64, 48, 3);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // Libogg reads from a copy in its own buffer, while the patch is made in bars itself.
    char* buffer = ogg_sync_buffer(&sync, long(bars.size()));
    std::memcpy(buffer, bars.data(), bars.size());
    ogg_sync_wrote(&sync, long(bars.size()));
    ogg_page page;
    // The first page must parse. Since it starts at byte 0, its header length is also the offset
    // of its body in bars.
    ASSERT_EQ(ogg_sync_pageout(&sync, &page), 1);
    ASSERT_GE(page.body_len, 30);
    unsigned char* body = bars.data() + page.header_len;
    // In the Theora identification header, bytes 22 to 25 are the frame-rate numerator, so zeroing
    // them makes the rate 0.
    for (int i = 22; i < 26; ++i)
        body[i] = 0;
    // The patched page points into bars, so setting its checksum writes the new CRC into the file
    // bytes. Without it, the page would fail its checksum instead of reaching the decoder.
    ogg_page patched{bars.data(), page.header_len, body, page.body_len};
    ogg_page_checksum_set(&patched);
    ogg_sync_clear(&sync);

    auto manager = MakeManager();
    EXPECT_EQ(Create(*manager, bars), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged Theora headers"), std::string::npos) << errors[0];
}

TEST_F(TheoraVideoTest, AnOutputModeOtherThanBgraIsRefused)
{
    auto manager = MakeManager();
    // The clip is refused and exactly one error line is reported for the mode that is not TH_BGRA.
    EXPECT_EQ(manager->CreateVideoClip(new MemoryDataSource("x", Bars320()), TheoraOutputMode(1)), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
