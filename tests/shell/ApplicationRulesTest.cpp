#include "shell/Application.h"
#include "support/TempFolder.h"
#include "shell/FramePacer.h"
#include "shell/QpcTimer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

TEST(FrameStep, StallsAndNegativeStepsAreClamped)
{
    struct Case {
        float measured;
        float step;
    };
    const Case cases[] = {
        {0.016f, 0.016f}, {0.79f, 0.79f}, {0.8f, 0.02f}, {5.0f, 0.02f}, {0.0f, 0.0f}, {-0.3f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ClampFrameStep(c.measured), c.step) << c.measured;
}

// A second of frames whose work and present take `frame` seconds each, as the main loop paces them:
// how many frames it presents.
int FramesInASecond(Core::FramePacer& pacer, double& now, double frame)
{
    const double end = now + 1.0;
    int frames = 0;
    while (now < end) {
        now += frame;
        now += pacer.AfterPresent(now);
        ++frames;
    }
    return frames;
}

TEST(FramePacing, PresentsThatReturnAtOnceAreHeldToTheDisplaysRefresh)
{
    const struct {
        int refreshHz;
        double frame;  // work and present of one frame
        int fewest, most;  // frames presented in the second after the pacer settled
    } cases[] = {
        {60, 0.004, 59, 61},   // no vertical blank: 250 frames would come, the display shows 60
        {60, 0.013, 59, 61},   // heavy frames without a vertical blank: 77 would come
        {60, 0.0155, 59, 61},
        {0, 0.001, 59, 61},    // an unknown rate counts as 60 Hz
        {75, 0.004, 74, 76},
        {60, 1.0 / 60, 59, 61},  // presents held to the vertical blank: nothing is waited
        {60, 1.0 / 61, 61, 62},  // a display a little faster than the rate it reports is not slowed
        {60, 0.030, 33, 34},   // slow frames are never held back
    };
    for (const auto& c : cases) {
        Core::FramePacer pacer(c.refreshHz);
        double now = 100.0;
        FramesInASecond(pacer, now, c.frame);
        const int frames = FramesInASecond(pacer, now, c.frame);
        EXPECT_GE(frames, c.fewest) << c.refreshHz << " Hz, frames of " << c.frame << " s";
        EXPECT_LE(frames, c.most) << c.refreshHz << " Hz, frames of " << c.frame << " s";
    }
}

TEST(FramePacing, APausedWindowDoesNotLetABurstOfFramesThrough)
{
    Core::FramePacer pacer(60);
    double now = 0.0;
    FramesInASecond(pacer, now, 0.002);
    ASSERT_TRUE(pacer.IsPacing());
    // The window was inactive for ten seconds; the frames after it are still paced.
    now += 10.0;
    EXPECT_EQ(pacer.AfterPresent(now), 0.0);
    EXPECT_TRUE(pacer.IsPacing());
    EXPECT_LE(FramesInASecond(pacer, now, 0.002), 61);
    // Where the display starts holding presents (a real vertical blank), waiting stops.
    double waited = 0.0;
    for (int i = 0; i < 60; ++i) {
        now += 1.0 / 60;
        waited = pacer.AfterPresent(now);
        now += waited;
    }
    EXPECT_FALSE(pacer.IsPacing());
    EXPECT_EQ(waited, 0.0);
}

TEST(FrameStep, FramesPerSecondCountsFramesOfEachAccumulatedSecond)
{
    Core::FpsCounter fps;
    for (int i = 0; i < 4; ++i) {
        fps.AddStep(0.3f);
        ++fps.frames;
    }
    // 1.2 s of steps: the count was taken when the fourth step passed one second.
    EXPECT_EQ(fps.shown, 3);
    EXPECT_EQ(fps.frames, 1);
    EXPECT_NEAR(fps.accumulator, 0.2f, 1e-5f);
}

TEST(FrameStep, TimerLeavesPausedTicksOut)
{
    QpcTimer timer;
    timer.Reset();
    timer._start -= 2 * timer._frequency;
    EXPECT_GE(timer.GetElapsed(), 2.0f);
    EXPECT_LT(timer.GetElapsed(), 3.0f);
    timer._pausedTicks = timer._frequency;
    EXPECT_GE(timer.GetElapsed(), 1.0f);
    EXPECT_LT(timer.GetElapsed(), 2.0f);
    timer.Reset();
    EXPECT_LT(timer.GetElapsed(), 1.0f);
}

TEST(Splash, FadeInHoldFadeOut)
{
    struct Case {
        float t;
        float alpha;
        bool finished;     // not the last picture
        bool lastFinished; // the loading picture
    };
    const Case cases[] = {
        {0.0f, 0.0f, false, false}, {0.5f, 0.5f, false, false}, {1.0f, 1.0f, false, false},
        {1.5f, 1.0f, false, true},  {3.0f, 1.0f, false, true},  {3.25f, 0.75f, false, true},
        {4.0f, 1.0f, false, true},  {4.1f, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Core::SplashAlpha(c.t), c.alpha) << c.t;
        EXPECT_EQ(Core::SplashFinished(c.t, false), c.finished) << c.t;
        EXPECT_EQ(Core::SplashFinished(c.t, true), c.lastFinished) << c.t;
    }
}

TEST(WindowTitle, EditionAndAppName)
{
    struct Case {
        bool collectors;
        const char* publisher;
        const char* appName;
        const char* title;
    };
    const Case cases[] = {
        {false, "tamberlo", "", "Orvanthe"},
        {true, "tamberlo", "", "Orvanthe Collector's Edition"},
        {true, "vorsk", "", "Orvanthe"},
        {true, "tamberlo", "\xD0\x9E\xD1\x80\xD0\xB2", "\xD0\x9E\xD1\x80\xD0\xB2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Core::MakeWindowTitle(c.collectors, c.publisher, c.appName), c.title);
}

TEST(KeyMap, ScriptsByFirstByteOfTheKeyName)
{
    const TempFolder folder("keymap");
    const std::string path = folder.Write("KeyMap.xml",
                                          "<KeyMap>"
                                          "<Key key=\"Q\" script=\"CloseApplication()\"/>"
                                          "<Key key=\"A\" script=\"first()\"/>"
                                          "<Key key=\"A\" script=\"second()\"/>"
                                          "<Key key=\"a\" script=\"lower()\"/>"
                                          "<Key key=\"[\" script=\"bracket()\"/>"
                                          "<Key key=\"\xD0\x96\" script=\"high()\"/>"
                                          "<Key script=\"empty()\"/>"
                                          "<Other key=\"B\" script=\"other()\"/>"
                                          "</KeyMap>");
    std::array<std::string, 91> scripts;
    ASSERT_TRUE(Core::LoadKeyScripts(path, scripts));
    EXPECT_EQ(scripts['Q'], "CloseApplication()");
    EXPECT_EQ(scripts['A'], "second()");
    EXPECT_EQ(scripts[0], "empty()");
    EXPECT_EQ(scripts['B'], "");
    int set = 0;
    for (const std::string& script : scripts)
        set += script.empty() ? 0 : 1;
    EXPECT_EQ(set, 3);

    std::ofstream(path) << "<KeyMap><Key key=";
    EXPECT_FALSE(Core::LoadKeyScripts(path, scripts));
    std::remove(path.c_str());
    EXPECT_FALSE(Core::LoadKeyScripts(path, scripts));
}

// The optional pictures are looked up the way every data file is: the name's case does not matter.
TEST(Splash, OptionalPicturesAreFoundWhateverTheirCase)
{
    const TempFolder root("splash");
    root.Write("FsData/Splash1.JPG", "picture");
    std::filesystem::create_directory(root / "game");
    std::vector<std::string> paths;
    {
        const WorkingFolder inGame(root / "game");
        paths = Core::SplashPicturePaths();
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"../fsdata/splash1.jpg", "../screenbranding/splash1.jpg"}));
}
