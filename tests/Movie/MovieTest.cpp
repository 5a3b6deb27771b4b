/*
 * Drives the Movie widget through messages, updates and mouse input and checks its state, its
 * draws, the calls it makes on the recording host and the messages it sends or posts. SetUp writes
 * small test clips into the fresh folder, and each test builds the widget from XML through the
 * widget factory and steps time with Update. Run also waits before each step until the main clip
 * has a frame ready or is done, so playback timing follows the video and not the speed of the
 * machine. Messages to the "Map" and "Movie" receivers are read and cleared with Received, queue
 * posts with Posted, and sound calls from the host's list.
 */
#include "MovieFixtures.h"
#include "shell/RegisterGuiTypes.h"

#include "Movie/Movie.h"
#include "gui/EffectList.h"

#include <algorithm>

using namespace movietest;
using namespace videotest;

namespace {

// A country video: its third path piece, "Italy_Video", selects the subtitles country and names
// the tracks faded in when it takes over.
constexpr const char* kItaly = "Movies/Italy/Italy_Video.ogv";

class MovieTest : public MovieTestBase {
protected:
    void SetUp() override
    {
        MovieTestBase::SetUp();
        // Registers the Movie type with the factory, without which Create cannot build one.
        RegisterGuiTypes();
        LoadReceivers();
        // The sting runs 9 s, the country video 6 s, the trailer 0.5 s.
        WriteBytes(Movie::kStingPath, BarsClip(32, 24, 90, 10));
        WriteBytes(kItaly, BarsClip(32, 24, 60, 10));
        WriteBytes("Movies/Trailer/Trailer.ogv", BarsClip(32, 24, 5, 10));
        // The intro and the menu background are written too, for the tests that load them by path.
        WriteBytes("Movies/Intro/Intro.ogv", BarsClip(32, 24, 5, 10));
        WriteBytes("Movies/Menu/Menu_Background.ogv", BarsClip(32, 24, 5, 10));
    }
    void TearDown() override
    {
        // PlayUsesTheFixedWidgetRectangleAlsoWhenPillarBoxed switches the device to fullscreen;
        // restoring it in TearDown also runs after a failed assertion, so later tests see the
        // windowed device.
        Render::g_RenderDevice._windowed = 1;
        MovieTestBase::TearDown();
    }

    std::unique_ptr<Movie> Create(const char* xml = R"(<Movie name="Video" effect="spark"/>)")
    {
        TiXmlDocument document;
        document.Parse(xml);
        // A factory result that is not a Movie becomes null through dynamic_cast, which tests then
        // assert against.
        return std::unique_ptr<Movie>(dynamic_cast<Movie*>(g_WidgetFactory.Create(*document.RootElement())));
    }
    // A country video grown out of its button at (100, 200) to the target, with the sting started.
    std::unique_ptr<Movie> GrownCountryVideo()
    {
        auto movie = Create();
        movie->AcceptMessage(Message("Init", "7"));
        movie->AcceptMessage(Message("SetPath", kItaly));
        movie->AcceptMessage(Message("SetButtonPosition", "100;200"));
        // "1;1" starts the grow from the button; the grow's end sends "0;1" to the widget itself,
        // which starts the sting.
        movie->AcceptMessage(Message("PlayWithEffect", "1;1"));
        // Capped at 1000 steps of 0.01 s so a grow that never ends fails the test instead of
        // hanging it.
        for (int i = 0; i < 1000 && movie->_animating; ++i)
            movie->Update(0.01f);
        return movie;
    }
    // Runs the widget for the time in steps of dt, letting the worker keep up.
    static void Run(Movie& movie, float seconds, float dt = 0.1f)
    {
        // The 1e-4 slack keeps float rounding from adding a step: ten additions of 0.1f can land
        // just under 1.0f, and without the slack Run(1.0f) would then make 11 updates.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            // Only the main player's clip is waited for; the second player is not.
            if (TheoraVideoClip* clip = movie._mainPlayer ? movie._mainPlayer->GetClip() : nullptr)
                WaitFor([&] { return clip->GetNumReadyFrames() > 0 || clip->IsDone(); }, 200);
            movie.Update(dt);
        }
    }
    static void ExpectRect(const Render::FloatRect& r, float x0, float x1, float y0, float y1)
    {
        EXPECT_FLOAT_EQ(r.x0, x0);
        EXPECT_FLOAT_EQ(r.x1, x1);
        EXPECT_FLOAT_EQ(r.y0, y0);
        EXPECT_FLOAT_EQ(r.y1, y1);
    }
    static std::vector<std::string> Received()
    {
        // A copy is returned before the shared list is cleared, so each call reports only what
        // arrived since the previous one.
        std::vector<std::string> received = ReceiverWidget::Received();
        ReceiverWidget::Received().clear();
        return received;
    }
};

TEST_F(MovieTest, TheVideoNameIsTheThirdPieceOfThePathUpToItsFirstDot)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // Both slash kinds separate pieces; with fewer than three pieces the last one is used, and the
    // name stops at the first dot, so "Italy_Video.x.ogv" gives "Italy_Video" and "a/b/c/d.ogv"
    // gives "c".
    for (const Case c : {Case{"Movies/Zastavka/Zastavka.ogv", "Zastavka"}, Case{"Movies/Italy/Italy_Video.x.ogv", "Italy_Video"},
                         Case{"Movies\\Trailer\\Trailer.ogv", "Trailer"}, Case{"a/b/c/d.ogv", "c"},
                         Case{"intro.ogv", "intro"}, Case{"Movies/Intro.ogv", "Intro"}, Case{"", ""}})
        EXPECT_EQ(Movie::VideoNameFromPath(c.path), c.name) << c.path;
}

TEST_F(MovieTest, FactoryReadsTheKeysAndTheButtonPositionPlacesBothRectangles)
{
    auto movie = Create(R"(<Movie name="Video" effect="spark" isRepeat="1" duration="12.5"/>)");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->_effect, "spark");
    EXPECT_TRUE(movie->_repeat);
    // isRepeat sets _loop as well as _repeat.
    EXPECT_TRUE(movie->_loop);
    EXPECT_FLOAT_EQ(movie->_duration, 12.5f);
    EXPECT_TRUE(movie->IsStatic());
    // With the default windowed device the target spans x 0..800 and y 100..554.
    ExpectRect(movie->_target, 0, 800, 100, 554);

    movie->AcceptMessage(Message("SetButtonPosition", "100;200"));
    // The button is a 2x2 point at the given (100, 200) plus (14, 10); the button picture covers
    // 40x30 from the given corner, the size of the pooled videoButton_released texture, and the
    // grow starts from the button point.
    ExpectRect(movie->_button, 114, 116, 210, 212);
    ExpectRect(movie->_current, 114, 116, 210, 212);
    ExpectRect(movie->_buttonPicture, 100, 140, 200, 230);

    movie->AcceptMessage(Message("SetPosition", "10;20"));
    EXPECT_EQ(movie->GetPosition(), GamePoint(10, 20));
    // Four numbers set position and size as x, y, width, height; the grown rect below reads
    // IntRect(0, 100, 800, 454) since 554 - 100 = 454.
    movie->AcceptMessage(Message("SetPosition", "1;2;3;4"));
    EXPECT_EQ(movie->GetRect(), IntRect(1, 2, 3, 4));
}

TEST_F(MovieTest, MalformedMessagesChangeNothingAndSayWhy)
{
    auto movie = Create();
    const int before = LogCount("ERROR");
    // Each of the eight bad messages logs exactly one error: letters, too few or too many numbers,
    // and values beyond the int range of the widget's rectangle.
    for (const auto& [name, data] : std::vector<std::pair<const char*, const char*>>{
             {"SetButtonPosition", "x;y"}, {"SetButtonPosition", "1"}, {"SetPosition", "a;b"},
             {"SetPosition", "1;2;3"}, {"PlayWithEffect", "1"},
             // Numbers no screen position can have would not even fit the widget's int rectangle.
             {"SetPosition", "1e30;5"}, {"SetPosition", "1;2;-1e20;4"}, {"SetButtonPosition", "3e38;0"}}) {
        movie->AcceptMessage(Message(name, data));
    }
    EXPECT_EQ(LogCount("ERROR"), before + 8);
    // The button stays at its 0..1 default and the position at the origin, so a rejected message
    // leaves no partial update.
    ExpectRect(movie->_button, 0, 1, 0, 1);
    EXPECT_EQ(movie->GetPosition(), GamePoint(0, 0));
    EXPECT_FALSE(movie->_animating);
    movie->AcceptMessage(Message("Unknown", "whatever"));
    EXPECT_EQ(LogCount("ERROR"), before + 8) << "other messages are ignored";
}

TEST_F(MovieTest, SetPathMakesTheStingTheMainPlayerAndWaitsWithTheCountryVideo)
{
    auto movie = Create();
    // A country path plays the sting first: the country path is kept in _savedPath, its clip waits
    // paused on the second player, only the main player advances the video manager, and Italy
    // selects subtitles country 1.
    movie->AcceptMessage(Message("SetPath", kItaly));
    EXPECT_EQ(movie->_videoName, "Italy_Video");
    EXPECT_EQ(movie->_path, Movie::kStingPath);
    EXPECT_EQ(movie->_savedPath, kItaly);
    ASSERT_NE(movie->_mainPlayer, nullptr);
    ASSERT_NE(movie->_secondPlayer, nullptr);
    EXPECT_EQ(movie->_mainPlayer->_path, Movie::kStingPath);
    EXPECT_TRUE(movie->_mainPlayer->_advancesManager);
    EXPECT_FALSE(movie->_secondPlayer->_advancesManager);
    EXPECT_TRUE(movie->_secondPlayer->GetClip()->IsPaused());
    EXPECT_EQ(movie->_subtitles.GetCountry(), 1);
    // Loading a path alone makes no sound call.
    EXPECT_TRUE(_host.calls.empty());
}

TEST_F(MovieTest, AGrowRunsItsPhasesAtTheirSpeedsAndStartsTheSting)
{
    auto movie = Create();
    movie->AcceptMessage(Message("SetPath", kItaly));
    movie->AcceptMessage(Message("SetButtonPosition", "100;200"));
    movie->AcceptMessage(Message("PlayWithEffect", "1;1"));
    EXPECT_TRUE(movie->_animating);
    EXPECT_TRUE(movie->_expanding);
    EXPECT_EQ(movie->_buttonAlpha, 255.0f);
    EXPECT_EQ(movie->_movieEffects->Size(), 1u) << "the button effect";
    // Starting a grow fades out all tracks over 2.5 s.
    EXPECT_EQ(_host.calls, std::vector<std::string>{"out all 2.5"});

    std::vector<float> horizontal, vertical;
    float alphaStartSpeed = -1.0f;
    // Steps of 0.002 s sample the speed densely; a step counts as horizontal until both x edges
    // reach the target and vertical after, so the two phases are told apart by which edges have
    // arrived.
    for (int i = 0; i < 2000 && movie->_animating; ++i) {
        const float alphaBefore = movie->_videoAlpha;
        movie->Update(0.002f);
        if (!movie->_animating)
            break;
        const bool xDone = movie->_current.x0 == movie->_target.x0 && movie->_current.x1 == movie->_target.x1;
        (xDone ? vertical : horizontal).push_back(movie->_speed);
        if (alphaStartSpeed < 0 && movie->_videoAlpha > alphaBefore)
            alphaStartSpeed = movie->_speed;
    }
    ASSERT_FALSE(movie->_animating);
    ASSERT_GT(horizontal.size(), 10u);
    ASSERT_GT(vertical.size(), 10u);
    // The horizontal phase starts at 1.75 and slows to about 1.25; the vertical one then runs from
    // about 4.6 down to 0.5.
    EXPECT_FLOAT_EQ(horizontal.front(), 1.75f);
    EXPECT_NEAR(horizontal.back(), 1.25f, 0.01f);
    EXPECT_TRUE(std::is_sorted(horizontal.rbegin(), horizontal.rend())) << "it slows down";
    EXPECT_NEAR(vertical.front(), 4.6f, 0.05f);
    EXPECT_NEAR(vertical.back(), 0.5f, 0.05f);
    EXPECT_NEAR(alphaStartSpeed, 3.1f, 0.05f) << "the picture fades in once the speed falls below 3.1";

    // The end sends "PlayWithEffect" "0;1" to itself: the sting starts and the map hears of it.
    ExpectRect(movie->_current, 0, 800, 100, 554);
    EXPECT_EQ(movie->GetRect(), IntRect(0, 100, 800, 454));
    EXPECT_TRUE(movie->_intro);
    EXPECT_TRUE(movie->_overlay);
    EXPECT_FALSE(movie->_mainPlayer->GetClip()->IsPaused());
    EXPECT_EQ(Received(), std::vector<std::string>{"Map:videoExpanded=0"});
    // The end of the grow adds a 1.5 s fade-out of everything and fades in the Zastavka track
    // once, while the sting's clip is unpaused.
    EXPECT_EQ(_host.calls, (std::vector<std::string>{"out all 2.5", "out all 1.5", "in Zastavka 1.5 once"}));
}

// Button, black backdrop, azure picture area, two gold lines, then the picture fading in.
TEST_F(MovieTest, AGrowingWidgetDrawsItsLayersInOrder)
{
    auto movie = Create();
    movie->AcceptMessage(Message("SetPath", kItaly));
    movie->AcceptMessage(Message("SetButtonPosition", "100;200"));
    movie->AcceptMessage(Message("PlayWithEffect", "1;1"));
    movie->Update(0.1f);
    _recording->Forget();
    movie->Draw();
    // Six draws: button, backdrop, picture area fill, two frame lines, then the picture itself.
    ASSERT_EQ(_recording->draws.size(), 6u);
    auto colour = [&](size_t i) { return _recording->draws[i].vertices[0].color; };
    // Each alpha goes in the top byte of the vertex colour: shifted 24 bits over white for the
    // button, over black for the backdrop and over 0xFFD700 for both lines.
    EXPECT_EQ(colour(0), D3DCOLOR(int(movie->_buttonAlpha)) << 24 | 0xFFFFFF);
    EXPECT_EQ(colour(1), D3DCOLOR(int(movie->_backdropAlpha)) << 24);
    // The side art fades opposite to the backdrop: their alphas always add up to 255 here.
    EXPECT_FLOAT_EQ(_host.sideArtAlpha, 255.0f - movie->_backdropAlpha);
    EXPECT_EQ(colour(2), 0xB4007FFFu);
    EXPECT_EQ(colour(3), D3DCOLOR(int(movie->_frameAlpha)) << 24 | 0xFFD700);
    EXPECT_EQ(colour(4), colour(3));
    EXPECT_EQ(_recording->draws[5].texture, movie->_mainPlayer->GetTexture()->GetD3DTexture());
    EXPECT_EQ(_recording->draws[2].texture, nullptr) << "fills are untextured";
    // After drawing, the device's vertex colour is back to opaque white.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(MovieTest, TheCountryVideoTakesOverAtFiveSecondsAndHandsOverAtItsEnd)
{
    auto movie = GrownCountryVideo();
    _host.calls.clear();
    Received();
    float played = 0.0f;
    // The 10 s cap ends the loop if the takeover never comes.
    while (movie->_intro && played < 10.0f) {
        Run(*movie, 0.1f);
        played += 0.1f;
    }
    // The takeover happens on the first update past 5 s of sting, so after about 51 steps of 0.1
    // s.
    EXPECT_NEAR(played, 5.1f, 0.15f) << "the update after 5 s of playback";
    EXPECT_FALSE(movie->_intro);
    EXPECT_EQ(movie->_path, kItaly);
    EXPECT_EQ(movie->_videoAlpha, 0.0f);
    EXPECT_NEAR(movie->_duration, 6.0f, 1e-4f);
    EXPECT_FALSE(movie->_secondPlayer->GetClip()->IsPaused());
    // The takeover fades out all tracks over 0.5 s and fades in three tracks named after the video
    // plus _Music, _Voice and _sound, each once.
    EXPECT_EQ(_host.calls, (std::vector<std::string>{"out all 0.5", "in Italy_Video_Music 0.5 once",
                                                     "in Italy_Video_Voice 0.5 once", "in Italy_Video_sound 0.5 once"}));

    // 2.4 s and then 0.3 s more bracket the 2.5 s after the takeover at which the sting's clip is
    // paused.
    Run(*movie, 2.4f);
    EXPECT_FALSE(movie->_mainPlayer->GetClip()->IsPaused());
    Run(*movie, 0.3f);
    EXPECT_TRUE(movie->_mainPlayer->GetClip()->IsPaused()) << "the sting stops 2.5 s under the country video";
    EXPECT_TRUE(Received().empty());
    // Another 3.5 s passes the end of the 6 s country video (about 0.1 + 2.7 + 3.5 s): the widget
    // finishes and sends Reset, then Start carrying the Init value 7, to the Movie receiver.
    Run(*movie, 3.5f);
    EXPECT_TRUE(movie->_finished);
    EXPECT_EQ(Received(), (std::vector<std::string>{"Movie:Reset=0", "Movie:Start=7"}));
    Run(*movie, 1.0f);
    EXPECT_TRUE(Received().empty()) << "only once";
    // Subtitle time keeps counting after the video has ended.
    EXPECT_GT(movie->_subtitles.GetTime(), 6.0f);

    // Shrunk and grown again, the country video's subtitles start from the beginning.
    movie->AcceptMessage(Message("Minimize"));
    // Steps of 0.01 s so the shrink and the regrow both end within 3 s.
    Run(*movie, 3.0f, 0.01f);
    ASSERT_FALSE(movie->_animating);
    movie->AcceptMessage(Message("PlayWithEffect", "1;1"));
    Run(*movie, 3.0f, 0.01f);
    ASSERT_FALSE(movie->_animating);
    // Capped at 100 steps of 0.1 s while waiting for the second takeover.
    for (int i = 0; i < 100 && movie->_intro; ++i)
        Run(*movie, 0.1f);
    EXPECT_FALSE(movie->_intro);
    EXPECT_EQ(movie->_subtitles.GetTime(), 0.0f);
}

TEST_F(MovieTest, AShrinkRunsItsPhasesAndReportsWhereItStopped)
{
    struct Case {
        bool newcomer, calledByContinue;
        std::vector<std::string> toMap, posted;
    };
    // Newcomers also get prepareMap ahead of videoCollapsed; a newcomer or a start from the
    // continue button adds StartMap to the posts after VideoWidgetStopped.
    const Case cases[] = {
        {false, false, {"Map:videoCollapsed=0"}, {"VideoWidgetStopped/Video"}},
        {true, false, {"Map:prepareMap=0", "Map:videoCollapsed=0"}, {"VideoWidgetStopped/Video", "StartMap"}},
        {false, true, {"Map:videoCollapsed=0"}, {"VideoWidgetStopped/Video", "StartMap"}},
    };
    for (const Case& c : cases) {
        auto movie = GrownCountryVideo();
        Run(*movie, 1.0f);
        _host.newcomer = c.newcomer;
        if (c.calledByContinue)
            movie->AcceptMessage(Message("calledByContinueButton"));
        _host.calls.clear();
        Received();
        Posted();
        // Counted after the grow so the single effect the shrink adds can be seen.
        const size_t effectsBefore = movie->_movieEffects->Size();
        movie->AcceptMessage(Message("Minimize"));
        EXPECT_EQ(Received(), c.toMap);
        // Minimize at once fades in the looping Menu track over 1 s.
        EXPECT_EQ(_host.calls, std::vector<std::string>{"in Menu 1 loop"});
        // The widget rect drops to zero size at once while _current still animates.
        EXPECT_EQ(movie->GetRect(), IntRect(0, 100, 0, 0));

        std::vector<float> vertical, horizontal;
        float effectSpeed = -1.0f, buttonSpeed = -1.0f;
        for (int i = 0; i < 5000 && movie->_animating; ++i) {
            const float buttonBefore = movie->_buttonAlpha;
            movie->Update(0.002f);
            if (!movie->_animating)
                break;
            // The shrink runs vertical first and horizontal second, the reverse of the grow.
            const bool yDone = movie->_current.y0 == movie->_button.y0 && movie->_current.y1 == movie->_button.y1;
            (yDone ? horizontal : vertical).push_back(movie->_speed);
            if (effectSpeed < 0 && movie->_movieEffects->Size() > effectsBefore)
                effectSpeed = movie->_speed;
            if (buttonSpeed < 0 && movie->_buttonAlpha > buttonBefore)
                buttonSpeed = movie->_speed;
            // The subtitle fade alpha follows the text alpha on every step.
            EXPECT_FLOAT_EQ(movie->_subtitles._fade.alpha, movie->_textAlpha);
        }
        ASSERT_FALSE(movie->_animating);
        EXPECT_NEAR(vertical.front(), 4.6f, 0.05f);
        EXPECT_NEAR(vertical.back(), 0.5f, 0.05f);
        EXPECT_NEAR(horizontal.front(), 4.6f, 0.05f);
        EXPECT_NEAR(horizontal.back(), 0.5f, 0.05f);
        // The effect is added once the speed falls to about 2.4, and the button starts to reappear
        // at about 1.4.
        EXPECT_NEAR(effectSpeed, 2.4f, 0.05f);
        EXPECT_NEAR(buttonSpeed, 1.4f, 0.05f);
        EXPECT_EQ(movie->_movieEffects->Size(), effectsBefore + 1);
        EXPECT_FALSE(movie->_overlay);
        EXPECT_TRUE(movie->_expanding);
        // The shrink ends on the 2x2 button point at (114, 210) that SetButtonPosition placed.
        EXPECT_EQ(movie->GetRect(), IntRect(114, 210, 2, 2));
        EXPECT_EQ(Posted(), c.posted);
        // The shrink clears the continue flag in every case.
        EXPECT_FALSE(movie->_calledByContinue);
    }
}

TEST_F(MovieTest, PlayUsesTheFixedWidgetRectangleAlsoWhenPillarBoxed)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device._windowed = 0;
    device._displayMode.Width = 1280;
    device._displayMode.Height = 720;
    auto movie = Create();
    EXPECT_FALSE(movie->_layout4x3);
    // At 1280x720 fullscreen the 600-unit height fills the screen, so the width is 600 * 1280 /
    // 720 = 1066.7 units and each side margin is (1066.7 - 800) / 2 = 133.3; the target reaches
    // out to both edges.
    const float margin = (600.0f * 1280.0f / 720.0f - 800.0f) / 2.0f;
    ExpectRect(movie->_target, -margin, 800.0f + margin, 0.0f, 602.0f);
    // The skip text's x is cut to an int: int(800 + 133.3 - 10) = 923.
    EXPECT_FLOAT_EQ(movie->_skipX, float(int(800.0f + margin - 10.0f)));
    EXPECT_FLOAT_EQ(movie->_skipY, 560.0f);
    movie->AcceptMessage(Message("SetPath", kItaly));
    movie->AcceptMessage(Message("Play"));
    // Play keeps the widget rect at 0, 100, 800, 454 while the picture fills the wider target.
    EXPECT_EQ(movie->GetRect(), IntRect(0, 100, 800, 454));
    ExpectRect(movie->_current, -margin, 800.0f + margin, 0.0f, 602.0f);
    EXPECT_TRUE(movie->_intro);
    EXPECT_TRUE(movie->_overlay);
}

TEST_F(MovieTest, TheTrailerAsksToBeClosedByKeyClickAndEnd)
{
    auto movie = Create();
    movie->AcceptMessage(Message("SetPath", "Movies/Trailer/Trailer.ogv"));
    ASSERT_NE(movie->_mainPlayer, nullptr);
    // The trailer gets no second player and runs 0.5 s.
    EXPECT_EQ(movie->_secondPlayer, nullptr);
    EXPECT_NEAR(movie->_duration, 0.5f, 1e-4f);
    movie->AcceptMessage(Message("Play"));
    // Play fades out over 2.5 s and 1.5 s and fades in a track named after the video once.
    EXPECT_EQ(_host.calls, (std::vector<std::string>{"out all 2.5", "out all 1.5", "in Trailer 1.5 once"}));

    // The key's Exit is posted in order, while the click's Exit ends up ahead of the "waiting"
    // message posted before the click.
    movie->AcceptMessage(Message("KeyPress", "27"));
    g_MessageQueue.Post(Message("waiting"));
    movie->MouseUp(GamePoint(1, 1));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Exit", "Exit", "waiting"})) << "the click's Exit goes first";

    // 0.3 s is before the 0.5 s clip ends and 0.6 s is after it.
    Run(*movie, 0.3f);
    EXPECT_TRUE(Posted().empty());
    Run(*movie, 0.3f);
    EXPECT_FALSE(Posted().empty()) << "the end";
    // The trailer plays over the whole 800x600 screen.
    ExpectRect(movie->_target, 0, 800, 0, 600);
    for (int frame = 0; frame < 3; ++frame) {
        movie->Update(0.1f);
        EXPECT_EQ(Posted(), std::vector<std::string>{"Exit"}) << "every frame after the end";
    }
    EXPECT_FALSE(movie->_finished) << "the trailer never hands over";
}

TEST_F(MovieTest, AKeyDuringACountryVideoPostsNothing)
{
    // Exit is posted for the trailer only: during a country video neither key nor click posts
    // anything.
    auto movie = GrownCountryVideo();
    movie->AcceptMessage(Message("KeyPress", "27"));
    movie->MouseUp(GamePoint(1, 1));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(MovieTest, TheSkipTextIsClickedOnceUntilTheNextStart)
{
    auto movie = GrownCountryVideo();
    _host.calls.clear();
    // x 700 lies outside the skip text's hover area and x 790 inside it.
    movie->MouseMove(GamePoint(700, 565));
    EXPECT_FALSE(movie->_skipHovered);
    movie->MouseMove(GamePoint(790, 565));
    EXPECT_TRUE(movie->_skipHovered);
    movie->MouseUp(GamePoint(790, 565));
    // The second click posts nothing: the skip is taken once, posts "skip/Video" and plays the
    // movieMinimize sample, until Play starts the video again.
    movie->MouseUp(GamePoint(790, 565));
    EXPECT_EQ(Posted(), std::vector<std::string>{"skip/Video"});
    EXPECT_EQ(_host.calls, std::vector<std::string>{"sample movieMinimize"});
    movie->AcceptMessage(Message("Play"));
    movie->MouseUp(GamePoint(790, 565));
    EXPECT_EQ(Posted(), std::vector<std::string>{"skip/Video"});
}

TEST_F(MovieTest, PlayWithEffectTellsTheMapEvenWithoutAPlayer)
{
    auto movie = Create();
    // Exactly "0;1" reaches the map, even though no path was ever set.
    movie->AcceptMessage(Message("PlayWithEffect", "0;1"));
    EXPECT_EQ(Received(), std::vector<std::string>{"Map:videoExpanded=0"});
    EXPECT_FALSE(movie->_overlay) << "nothing else happens without a player";
    movie->AcceptMessage(Message("PlayWithEffect", "true;1"));
    EXPECT_TRUE(Received().empty()) << "only the exact data 0;1";
    // Without a player these messages, Update and Draw draw and play nothing, yet Update still
    // runs the host's music fader once.
    for (const char* name : {"Play", "Pause", "Continue"})
        movie->AcceptMessage(Message(name));
    _recording->Forget();
    movie->Update(0.1f);
    movie->Draw();
    EXPECT_TRUE(_recording->draws.empty());
    EXPECT_EQ(_host.faderUpdates, 1) << "the music fader runs without a player too";
    EXPECT_TRUE(_host.calls.empty());
}

TEST_F(MovieTest, TheIntroNeverFadesTheOtherTracks)
{
    auto movie = Create();
    movie->AcceptMessage(Message("SetPath", "Movies/Intro/Intro.ogv"));
    movie->AcceptMessage(Message("SetButtonPosition", "100;200"));
    movie->AcceptMessage(Message("PlayWithEffect", "1;1"));
    EXPECT_TRUE(_host.calls.empty());
    movie->AcceptMessage(Message("Play"));
    // The intro makes no track call, neither when the grow starts nor on Play.
    EXPECT_EQ(_host.calls, std::vector<std::string>{}) << "the main player is started with the name Intro";
}

TEST_F(MovieTest, ARepeatedVideoHidesTheLoadingPictureOnceItIsOpaque)
{
    // "true" is accepted for isRepeat as well as "1".
    auto movie = Create(R"(<Movie name="Back" isRepeat="true"/>)");
    movie->AcceptMessage(Message("SetPath", "Movies/Menu/Menu_Background.ogv"));
    ASSERT_NE(movie->_mainPlayer, nullptr);
    EXPECT_EQ(movie->_secondPlayer, nullptr);
    EXPECT_TRUE(movie->_mainPlayer->_loop);
    movie->AcceptMessage(Message("Play"));
    movie->Update(0.5f);
    EXPECT_EQ(_host.splashHidden, 0);
    // 191.25 is three quarters of 255 after 0.5 s; the next 0.5 s stops it at 255, and only then
    // is the loading splash hidden, once.
    EXPECT_FLOAT_EQ(movie->_videoAlpha, 191.25f);
    movie->Update(0.5f);
    EXPECT_EQ(_host.splashHidden, 1);
    EXPECT_FLOAT_EQ(movie->_videoAlpha, 255.0f);
    Run(*movie, 2.0f);
    EXPECT_FALSE(movie->_finished) << "a repeated video never ends";
    _recording->Forget();
    movie->Draw();
    EXPECT_EQ(_recording->draws.size(), 2u) << "the black cover, then the picture";
}

TEST_F(MovieTest, ClearDropsThePlayersAndAMissingVideoPlaysAsNothing)
{
    auto movie = Create();
    // A missing file still gets a second player, but with no clip, and its video name is logged
    // once.
    movie->AcceptMessage(Message("SetPath", "Movies/Gone/Gone_Video.ogv"));
    ASSERT_NE(movie->_secondPlayer, nullptr);
    EXPECT_EQ(movie->_secondPlayer->GetClip(), nullptr);
    EXPECT_EQ(LogCount("Gone_Video"), 1);
    movie->AcceptMessage(Message("SetButtonPosition", "100;200"));
    movie->AcceptMessage(Message("PlayWithEffect", "1;1"));
    // 10 s in steps of 0.05 s covers the grow, the sting and the handover to the absent video.
    Run(*movie, 10.0f, 0.05f);
    movie->Draw();
    EXPECT_TRUE(movie->_finished) << "the missing video counts as over";
    movie->AcceptMessage(Message("Clear"));
    EXPECT_EQ(movie->_mainPlayer, nullptr);
    EXPECT_EQ(movie->_secondPlayer, nullptr);
    // After Clear the global video manager is gone as well.
    EXPECT_EQ(g_VideoManager, nullptr);
}

} // namespace
