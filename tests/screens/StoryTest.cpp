/*
 * Exercises the story screens. HistoryText lays out a text resource as glyphs and animates their
 * appearing, spreading and hiding. History and CompleteScreen page through the texts named by the
 * effects files. LastMultScene is a cut-scene in which an artefact's pieces leave on a timeline
 * before the scene fades out. StoryTest runs each test in its own folder with a fixed seed, so the
 * files read by relative path are the ones written here and random timings repeat. The shared
 * globals g_StoryPagesShown, g_StoryHistoryMode and g_Artefacts are reset around every test.
 */
#include "ScreensFixture.h"

#include "foundation/Random.h"
#include "gui/MessageQueue.h"
#include "profile/Artefact.h"
#include "screens/History.h"
#include "screens/LastMultScene.h"

#include <filesystem>

namespace {

// Runs in the test's folder, where the page files are written.
class StoryTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        _back = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        g_StoryPagesShown = false;
        // History mode starts on; showing a CompleteScreen switches it off, as a later test
        // checks.
        g_StoryHistoryMode = true;
        // A fixed seed makes whatever the screens draw from the game's random generator repeat on
        // every run.
        GameSrand(1);
    }
    void TearDown() override
    {
        g_StoryPagesShown = false;
        g_Artefacts.clear();
        std::filesystem::current_path(_back);
        ScreensTest::TearDown();
    }
    std::filesystem::path _back;
};

using StoryTextTest = StoryTest;

// Every character of the test fonts is 10 pixels wide, and a space measures 0.
TEST_F(StoryTextTest, LinesAreCentredAndEveryByteIsALetter)
{
    // Three strings, one per line: "AB CD" in the test font, then two half-scale strings in
    // "tall", the last made of the two bytes of one two-byte character.
    LoadTexts(R"(<text id="Page"><string font="test">AB CD</string><string font="tall" scale="0.5">xy</string>)"
              R"(<string font="tall" scale="0.5">)" "\xD0\xB6" R"(</string></text>)");
    HistoryText text;
    text.Layout("Page");
    const auto& glyphs = text.Glyphs();
    ASSERT_EQ(glyphs.size(), 5u + 2u + 2u) << "spaces and both bytes of a two-byte character count";
    auto width = [](const std::string& t) { return float(Render::g_RenderDevice.GetTextWidth(t, "test")); };
    EXPECT_FLOAT_EQ(text.HalfWidth(), width("AB CD") / 2.0f);
    EXPECT_FLOAT_EQ(text.HalfHeight(), 30.0f) << "first line's advance for every line";

    // Every glyph stands where the bytes before it end; the shorter line is centred under the wider one.
    const float x0 = (width("AB CD") - width("xy")) * 0.5f;
    // Expected targets: the first line starts at x 0; the second starts at x0 = (40 - 20) / 2 =
    // 10, since "AB CD" measures 40 and "xy" 20; each later line lies 15 lower, from -20 to -35
    // and then -50.
    const struct {
        std::size_t index;
        float x, y;
        const char* character;
    } cases[] = {
        {0, 0.0f, -20.0f, "A"},
        {1, width("A"), -20.0f, "B"},
        {2, width("AB"), -20.0f, " "},
        {3, width("AB "), -20.0f, "C"},
        {5, x0, -35.0f, "x"},
        {6, x0 + width("x"), -35.0f, "y"},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(glyphs[c.index].targetX, c.x) << c.index;
        EXPECT_FLOAT_EQ(glyphs[c.index].targetY, c.y) << c.index;
        EXPECT_EQ(glyphs[c.index].character, c.character) << c.index;
    }
    // Confirms the second line really is shifted right, not merely starting at 0 by chance.
    EXPECT_GT(x0, 0.0f);
    EXPECT_FLOAT_EQ(glyphs[7].targetY, -50.0f);
    EXPECT_EQ(glyphs[7].character, "\xD0\xB6");
    EXPECT_EQ(glyphs[8].character, "") << "the continuation byte draws nothing";
    EXPECT_LT(glyphs[8].byte, 0) << "and, from 128 up, arcs downwards";
    // Drawn, the two-byte letter shows whole, as the six others do: a plain and a glow pass each (the
    // space draws nothing). Its bytes drawn one by one would name no letter of the font.
    text.Reset();
    // FinishAppear and then a 1 s update bring every letter in, so the draw count below counts
    // letters rather than a stage of the animation.
    text.FinishAppear();
    text.Update(1.0f);
    // Forget drops earlier recorded draws, so only this Draw's calls are counted.
    recording->Forget();
    text.Draw(400, 300);
    // 2 x 7 = 14 draws: A, B, C, D, x, y and the two-byte letter, with none for the space or the
    // continuation byte.
    EXPECT_EQ(recording->draws.size(), 2u * 7u);
    // Each line starts its letters left to right within 0.4 of the appear time plus up to 0.4 of jitter.
    for (std::size_t i = 0; i < 5; ++i) {
        // Letter i starts no earlier than 0.08 s times its place in the line and less than 0.4 s
        // after that; for D, at index 3, that is from 0.24 up to 0.64 s.
        EXPECT_GE(glyphs[i].delay, 0.08f * float(i)) << i;
        EXPECT_LT(glyphs[i].delay, 0.08f * float(i) + 0.4f) << i;
        // Each letter's own fade-in lasts from 0.4 s up to 0.7 s.
        EXPECT_GE(glyphs[i].appearDuration, 0.4f);
        EXPECT_LT(glyphs[i].appearDuration, 0.7f);
    }
    EXPECT_LT(glyphs[5].delay, 0.4f) << "every line starts from 0";

    // An id with no text resource lays out no glyphs rather than failing.
    HistoryText missing;
    missing.Layout("NoSuchText");
    EXPECT_TRUE(missing.Glyphs().empty());
}

TEST_F(StoryTextTest, AppearSpreadAndHideFollowTheClock)
{
    LoadTexts(R"(<text id="Page"><string font="test">Stones of the ring</string></text>)");
    const struct {
        const char* text;
        float seconds;
        bool appeared;
    } appearing[] = {{"Page", 2.4f, false}, {"Page", 2.6f, true}, {"Missing", 2.4f, false}, {"Missing", 2.6f, true}};
    // Updates of 0.1 s run while the clock is under the target minus 0.05 s: 24 updates for 2.4 s
    // and 26 for 2.6 s, either side of the 2.5 s mark. A missing text becomes appeared on the same
    // clock.
    for (const auto& c : appearing) {
        HistoryText text;
        text.Layout(c.text);
        text.Reset();
        for (float t = 0.0f; t < c.seconds - 0.05f; t += 0.1f)
            text.Update(0.1f);
        // The flag comes one update after the clock passes 2.5 s.
        text.Update(0.0f);
        EXPECT_EQ(text.IsAppeared(), c.appeared) << c.text << " " << c.seconds;
    }

    HistoryText text;
    text.Layout("Page");
    text.Reset();
    for (int i = 0; i < 100; ++i)
        text.Update(0.1f);
    for (const HistoryGlyph& glyph : text.Glyphs()) {
        // Spread grows linearly from 0.85 by 0.08 per second. This line's 15 letters measure 150
        // pixels, and 150 x 1.65 stays far inside the margin tested below, so nothing caps it.
        EXPECT_NEAR(glyph.spread, 0.85f + 0.08f * 10.0f, 1e-3f) << "1.65 after 10 s";
        EXPECT_FLOAT_EQ(glyph.alpha, 1.0f);
    }

    // StartHide sets hiding at once; alpha reaches 0 within four updates of 0.1 s, while IsHiding
    // stays true until a full second has passed.
    text.StartHide();
    EXPECT_TRUE(text.IsHiding());
    for (int i = 0; i < 4; ++i)
        text.Update(0.1f);
    for (const HistoryGlyph& glyph : text.Glyphs())
        EXPECT_FLOAT_EQ(glyph.alpha, 0.0f) << "gone within a third of a second";
    EXPECT_TRUE(text.IsHiding());
    // Seven more updates bring the hide clock to 1.1 s, past its one second.
    for (int i = 0; i < 7; ++i)
        text.Update(0.1f);
    EXPECT_FALSE(text.IsHiding()) << "hidden after one second";

    // Reset clears the appeared flag, and FinishAppear sets it without waiting for 2.5 s; 0.35 s
    // later every letter already shows some alpha.
    text.Reset();
    EXPECT_FALSE(text.IsAppeared());
    text.FinishAppear();
    EXPECT_TRUE(text.IsAppeared());
    text.Update(0.35f);
    for (const HistoryGlyph& glyph : text.Glyphs())
        EXPECT_GT(glyph.alpha, 0.0f) << "every letter starts after FinishAppear";
}

TEST_F(StoryTextTest, TheBlockSpreadsUntilItsWidestLineReachesTheScreensMargin)
{
    // The test font's letters are 10 pixels wide; the block is drawn centred on the screen.
    const struct {
        int letters;
        float seconds;
        float spread;
    } cases[] = {
        {20, 10.0f, 0.85f + 0.08f * 10.0f},  // 200 pixels: grows as ever
        {20, 60.0f, 760.0f / 200.0f},        // until it spans 760 of the 800
        {60, 5.0f, 0.85f + 0.08f * 5.0f},
        {60, 30.0f, 760.0f / 600.0f},
        {90, 30.0f, 0.85f},  // already wider than the margin allows: it holds where it stands
    };
    // Each case lays out one line of that many 10 pixel letters and updates it for the given time.
    // Spread grows as 0.85 + 0.08 per second until the line's width times the spread reaches 760
    // pixels, 20 short of each edge of the 800 wide screen. For 20 letters (200 pixels) that cap
    // is 3.8, reached near 37 s; for 60 letters (600 pixels) it is about 1.27, reached near 5.2 s.
    for (const auto& c : cases) {
        LoadTexts(R"(<text id="Wide"><string font="test">)" + std::string(std::size_t(c.letters), 'a') +
                  R"(</string></text>)");
        HistoryText text;
        text.Layout("Wide");
        text.Reset();
        for (float t = 0.0f; t < c.seconds - 0.05f; t += 0.1f)
            text.Update(0.1f);
        // For 90 letters, 900 x 0.85 = 765 already passes 760, so the spread stays at its starting
        // 0.85.
        for (const HistoryGlyph& glyph : text.Glyphs())
            EXPECT_NEAR(glyph.spread, c.spread, 1e-3f) << c.letters << " letters after " << c.seconds << " s";

        // Leaving the page still flies the block apart.
        text.StartHide();
        text.Update(0.1f);
        // Hiding pushes the spread past the cap: 0.3 more in the first 0.1 s update, whatever the
        // line's width.
        EXPECT_NEAR(text.Glyphs().front().spread, c.spread + 0.3f, 1e-3f) << c.letters;
        // Text resources are cleared so that the next case's LoadTexts defines "Wide" afresh.
        g_GUIManager.ClearTextResources();
    }
}

using HistoryPagesTest = StoryTest;

TEST_F(HistoryPagesTest, ClicksFinishThenContinueAndPagesTurn)
{
    LoadTexts(R"(<text id="P1"><string font="test">One</string></text>)"
              R"(<text id="P2"><string font="test">Two</string></text>)");
    // Three pages: two take their strings from P1 and P2, and the third Text has no FromText, so
    // it lays out empty.
    WriteFile("HistoryTextEffects.xml", R"(<TextEffects><Text><FromText textName="P1"/></Text>)"
                                        R"(<Text><FromText textName="P2"/></Text><Text/></TextEffects>)");
    auto history = Make<History>(R"(<History name="Story"/>)");
    ASSERT_NE(g_StoryController, nullptr);
    // Making History creates the global story controller; AcceptNew takes it into the active set
    // before the first Step.
    g_ControllerManager.AcceptNew();

    history->MouseUp(GamePoint{1, 1});
    Step(3.0f);
    EXPECT_FALSE(history->Page(0).IsAppeared()) << "not shown: nothing runs";
    EXPECT_TRUE(Posted().empty());

    history->AcceptMessage(Message("Show", 1));
    Step(0.5f);
    // Half a second into showing, the page has not had its 2.5 s, so the first click only
    // completes it and the second posts "Next/press".
    history->MouseUp(GamePoint{1, 1});
    EXPECT_TRUE(Posted().empty()) << "a click while appearing only completes the page";
    EXPECT_TRUE(history->Page(0).IsAppeared());
    history->MouseUp(GamePoint{1, 1});
    EXPECT_EQ(Posted(), std::vector<std::string>{"Next/press"});

    // Turning to page 1 records 0 as the previous page and starts hiding it while page 1 begins to
    // appear.
    history->AcceptMessage(Message("SetPage", 1));
    EXPECT_EQ(history->GetPrevious(), 0);
    EXPECT_TRUE(history->Page(0).IsHiding());
    EXPECT_FALSE(history->Page(1).IsAppeared());
    // Hiding takes one second: after 0.5 s page 0 still hides, and after 1.1 s it is done.
    Run(5, 0.1f);
    EXPECT_TRUE(history->Page(0).IsHiding()) << "the page left keeps fading behind the new one";
    Run(6, 0.1f);
    EXPECT_FALSE(history->Page(0).IsHiding());
    // Page 1 has now had 27 steps of 0.1 s, 2.7 s, past the 2.5 s it needs.
    Run(16, 0.1f);
    EXPECT_TRUE(history->Page(1).IsAppeared());
    history->Draw();

    // The third page is empty in the file and still counts as appeared after 2.5 s.
    history->AcceptMessage(Message("SetPage", 2));
    // 2.7 s on the empty page is enough for it to count as appeared, so a single click posts at
    // once.
    Run(27, 0.1f);
    history->MouseUp(GamePoint{1, 1});
    EXPECT_EQ(Posted(), std::vector<std::string>{"Next/press"});

    // Page 3 is one past the last of three and -1 is below the first; each is refused, logged as
    // "no page", and leaves page 2 current.
    for (int bad : {3, -1}) {
        history->AcceptMessage(Message("SetPage", bad));
        EXPECT_EQ(history->GetCurrent(), 2) << bad;
    }
    EXPECT_EQ(LogCount("no page"), 2);

    // Hidden again with "Show" 0, the screen ignores clicks.
    history->AcceptMessage(Message("Show", 0));
    history->MouseUp(GamePoint{1, 1});
    EXPECT_TRUE(Posted().empty());

    history.reset();
    Step(0.1f);
    EXPECT_EQ(g_StoryController, nullptr) << "the controller goes with its widget";
}

TEST_F(HistoryPagesTest, CompletionPagesFinishThenContinueAndMissingFilesAreSurvived)
{
    LoadTexts(R"(<text id="End"><string font="test">The end</string></text>)");
    // Only the end effects file is written, so History logs its own missing file once, and
    // CompleteScreen, finding one text, logs "has 1 of 3 pages".
    WriteFile("EndTextEffects.xml", R"(<TextEffects><Text><FromText textName="End"/></Text></TextEffects>)");
    auto history = Make<History>(R"(<History name="Story"/>)");
    EXPECT_EQ(LogCount("HistoryTextEffects.xml cannot be read"), 1);
    auto complete = Make<CompleteScreen>(R"(<CompleteScreen name="End"/>)");
    // CompleteScreen sets g_CompleteScreen to itself while it lives, and clears it when destroyed,
    // as checked after the reset below.
    EXPECT_EQ(g_CompleteScreen, complete.get());
    EXPECT_EQ(LogCount("has 1 of 3 pages"), 1);
    g_ControllerManager.AcceptNew();

    // Showing the end screen switches the shared story mode off.
    complete->AcceptMessage(Message("Show", 1));
    EXPECT_FALSE(g_StoryHistoryMode);
    // First click reveals every string and posts nothing; the second posts "Next/press", the same
    // two-click rule as History.
    complete->MouseUp(GamePoint{0, 0});
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(complete->CurrentPage()._allShown) << "the click shows every string at once";
    complete->MouseUp(GamePoint{0, 0});
    EXPECT_EQ(Posted(), std::vector<std::string>{"Next/press"});
    complete->Draw();

    // Page 7 is out of range for its single page, so the current page stays 0.
    complete->AcceptMessage(Message("SetPage", 7));
    EXPECT_EQ(complete->GetCurrent(), 0);
    complete.reset();
    EXPECT_EQ(g_CompleteScreen, nullptr);
    // A controller step must still run after the end screen is gone.
    Step(0.1f);
}

// A stand-in artefact of n pieces of 20 x 20 in a picture of 80 x 60.
void MakeArtefact(int pieces)
{
    // Pieces sit in rows of four, 20 pixels apart: piece 5 lands at (20, 20) and piece 11 at (60,
    // 40).
    std::string xml = R"(<Artefact path="nowhere/">)";
    for (int i = 0; i < pieces; ++i)
        xml += "<element x=\"" + std::to_string(i % 4 * 20) + "\" y=\"" + std::to_string(i / 4 * 20) +
               R"(" width="16" height="16"/>)";
    xml += "</Artefact>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // The list is emptied first, so this artefact is the only one, at index 0.
    g_Artefacts.clear();
    g_Artefacts.emplace_back();
    g_Artefacts[0].Load(document.RootElement());
}

using CutSceneTest = StoryTest;

// The departures of a 12-piece artefact: first at 6 s, then shrinking gaps, the last eight at once, and
// the closing 5 x 15/144 s after the burst.
TEST_F(CutSceneTest, PiecesLeaveOnTheTimelineAndTheSceneCloses)
{
    // After 6 s the departures of 12 pieces fall at 5 x k / 144 s, with k = 23, 44, 63 and 80, so
    // the gaps shrink by 2: 23, 21, 19, 17. The closing comes 15 units after the burst. For 8
    // pieces the burst is at 6 s and the closing 5 x 15 / 64 s later. With 5 or 0 pieces nothing
    // departs and the scene closes at 6 s.
    const struct {
        int pieces;
        std::vector<float> departures;  // seconds at which the order shrinks
        std::vector<std::size_t> left;  // pieces left after each departure
        float closing;
    } cases[] = {
        {12,
         {6.0f, 6.0f + 5 * 23 / 144.0f, 6.0f + 5 * 44 / 144.0f, 6.0f + 5 * 63 / 144.0f, 6.0f + 5 * 80 / 144.0f},
         {11, 10, 9, 8, 0},
         6.0f + 5 * 95 / 144.0f},
        {8, {6.0f}, {0}, 6.0f + 5 * 15 / 64.0f},
        {5, {}, {}, 6.0f},
        {0, {}, {}, 6.0f},
    };
    // A 1 ms step keeps each measured time within the 0.01 s tolerance; 12000 frames give the loop
    // 12 s to reach the closing.
    constexpr float dt = 0.001f;
    for (const auto& c : cases) {
        MakeArtefact(c.pieces);
        auto scene = Make<LastMultScene>(R"(<LastMultScene name="Scene"/>)");
        scene->AcceptMessage(Message("Reset"));
        scene->AcceptMessage(Message("Start", 0));
        ASSERT_FALSE(scene->IsIdle());
        // Order holds the shuffled piece indices; sorted, they must read 0 to n-1.
        std::vector<int> sorted = scene->Order();
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < c.pieces; ++i)
            EXPECT_EQ(sorted[std::size_t(i)], i) << "the shuffle keeps every piece once";

        std::vector<float> departures;
        std::vector<std::size_t> left;
        float closing = -1.0f;
        std::size_t size = scene->Order().size();
        for (int frame = 0; frame < 12000 && closing < 0.0f; ++frame) {
            scene->Update(dt);
            // A change in Order's size marks a departure, and its time and the count left are
            // recorded.
            if (scene->Order().size() != size) {
                size = scene->Order().size();
                departures.push_back(scene->Elapsed());
                left.push_back(size);
            }
            if (scene->IsClosing())
                closing = scene->Elapsed();
        }
        ASSERT_EQ(departures.size(), c.departures.size()) << c.pieces;
        for (std::size_t i = 0; i < departures.size(); ++i)
            EXPECT_NEAR(departures[i], c.departures[i], 0.01f) << c.pieces << " departure " << i;
        EXPECT_EQ(left, c.left) << c.pieces;
        EXPECT_NEAR(closing, c.closing, 0.01f) << c.pieces;

        // The closing fade lasts 1.5 s; the draw after it ends the scene.
        for (int frame = 0; frame < 149; ++frame) {
            // 149 frames of 0.01 s stop just short of the 1.5 s fade, so the scene is not yet
            // idle; the next updates pass it and a draw ends the scene.
            scene->Update(0.01f);
            scene->Draw();
        }
        EXPECT_FALSE(scene->IsIdle()) << c.pieces;
        for (int frame = 0; frame < 3; ++frame) {
            scene->Update(0.01f);
            scene->Draw();
        }
        EXPECT_TRUE(scene->IsIdle()) << c.pieces;
        // Pieces keep falling under UpdatePieces after the scene is idle, and within 3 s they are
        // out of sight and removed.
        for (int frame = 0; frame < 300; ++frame)
            scene->UpdatePieces(0.01f);
        EXPECT_TRUE(scene->Pieces().empty()) << "pieces fall out of sight and are removed";
    }
}

// Records the messages handed to it, standing in for the world map and the video widget.
class Recorder : public Widget {
public:
    // Ignores the element, so any GUI-file entry of type Recorder loads.
    Recorder(const std::string& name, const TiXmlElement&) : Widget(name) {}
    void AcceptMessage(const Message& message) override
    {
        // Kept as widget name, publisher and integer parameter, for example "Map:audioFocus/1".
        Received().push_back(_name + ":" + message.getPublisher() + "/" + std::to_string(message.getIntegerParam()));
    }
    static std::vector<std::string>& Received()
    {
        // One function-local list shared by every Recorder; the test clears it before use.
        static std::vector<std::string> received;
        return received;
    }
};

// The screen's script hears of the end too: a screen without a video under the scene goes on from there.
TEST_F(CutSceneTest, TheEndMinimizesTheVideoGivesTheMapTheAudioFocusAndTellsTheScreen)
{
    // Registering the type lets the layer file create Recorders named "Map" and "Movie" in the
    // layers "Map" and "video".
    RegisterWidgetType("Recorder", &CreateWidget<Recorder>);
    g_GUIManager.LoadLayers(WriteFile("gui.xml", R"(<GUI><Layer name="Map"><Controls><Recorder name="Map"/></Controls></Layer>
        <Layer name="video"><Controls><Recorder name="Movie"/></Controls></Layer></GUI>)"));
    Recorder::Received().clear();
    g_MessageQueue.Clear();
    MakeArtefact(0);
    auto scene = Make<LastMultScene>(R"(<LastMultScene name="Scene"/>)");
    scene->AcceptMessage(Message("Start", 0));
    // At most 100 updates of 0.1 s, well past the 7.5 s a scene with no pieces needs to go idle.
    for (int frame = 0; frame < 100 && !scene->IsIdle(); ++frame) {
        scene->Update(0.1f);
        scene->Draw();
        EXPECT_TRUE(scene->IsIdle() || g_MessageQueue.Empty()) << "nothing posted while the scene runs";
    }
    EXPECT_TRUE(scene->IsIdle()) << "no pieces: closed at 6 s, black after 1.5 s more";
    // At the end the map widget gets audioFocus with 1, then the video widget gets Minimize with
    // 0.
    EXPECT_EQ(Recorder::Received(), (std::vector<std::string>{"Map:audioFocus/1", "Movie:Minimize/0"}));
    // One more frame after idling must not repeat either message.
    scene->Update(0.1f);
    scene->Draw();
    EXPECT_EQ(Recorder::Received().size(), 2u) << "told once";
    Message posted;
    ASSERT_TRUE(g_MessageQueue.PopFront(posted));
    // The scene also posts "LastMultSceneStopped" under its own name, "Scene".
    EXPECT_TRUE(posted.is("LastMultSceneStopped", "Scene"));
    EXPECT_TRUE(g_MessageQueue.Empty()) << "posted once";
}

TEST_F(CutSceneTest, SkipCaptionEndsTheSceneOnce)
{
    LoadTexts(R"(<string id="SkipVideo">Skip</string>)");
    MakeArtefact(12);
    auto scene = Make<LastMultScene>(R"(<LastMultScene name="Scene"/>)");
    // One update with no run places the skip caption, anchored at (790, 550), 10 pixels in from
    // the right of the 800 wide screen.
    scene->Update(0.0f);
    EXPECT_EQ(scene->SkipX(), 790);
    EXPECT_EQ(scene->SkipY(), 550);
    scene->AcceptMessage(Message("Start", 0));
    for (int frame = 0; frame < 30; ++frame) {
        scene->Update(0.1f);
        scene->Draw();
    }
    // "Skip" in "Europe14" is not a test font: it measures 0 here, so only the right edge is hit.
    scene->MouseMove(GamePoint{500, 565});
    scene->MouseUp(GamePoint{500, 565});
    scene->Update(0.1f);
    scene->Draw();
    EXPECT_FALSE(scene->IsIdle()) << "a click beside the caption does nothing";

    // A release at the caption's x of 790 sets IsClosing at once, and the next draw idles the
    // scene without the 1.5 s fade.
    scene->MouseMove(GamePoint{790, 560});
    scene->MouseUp(GamePoint{790, 560});
    EXPECT_TRUE(scene->IsClosing());
    scene->Update(0.01f);
    scene->Draw();
    EXPECT_TRUE(scene->IsIdle()) << "ended without the fade";

    // A second run in the same life: the caption is spent until "Reset".
    scene->AcceptMessage(Message("Start", 0));
    EXPECT_FLOAT_EQ(scene->Shake(), 0.0f) << "a new run does not inherit the shaking";
    scene->Update(0.1f);
    scene->MouseUp(GamePoint{790, 560});
    scene->Update(0.1f);
    scene->Draw();
    EXPECT_FALSE(scene->IsIdle());
    EXPECT_FALSE(scene->IsClosing());
}

} // namespace
