/*
 * Tests the Subtitles loader and player: lines come from the subtitles.xml that Load writes into
 * the working folder, and their words from the text resources loaded in SetUp. Entries are grouped
 * per country index, chosen by a country id in the file or by a video name, and each line of a
 * multi-line text becomes its own entry, placed 10 apart around y 50. Update moves time and each
 * entry's visibility and fade, Draw reads them, and Reset zeroes the fades. The constructor reads
 * the file, so it must be written before a Subtitles is made.
 */
#include "MovieFixtures.h"

#include "Movie/Subtitles.h"

using namespace movietest;

namespace {

class SubtitlesTest : public MovieTestBase {
protected:
    void SetUp() override
    {
        MovieTestBase::SetUp();
        // Two holds one line break and Three both a plain break and a CR-LF break, so they become
        // two and three screen lines.
        LoadTexts(R"(<TextResources>
            <string id="One">Hello</string>
            <string id="Two">First line&#10;Second line</string>
            <string id="Three">a&#10;b&#13;&#10;c</string>
          </TextResources>)");
    }
    // Writes first, because the constructor is what reads subtitles.xml.
    std::unique_ptr<Subtitles> Load(const std::string& xml)
    {
        _folder.Write("subtitles.xml", xml);
        return std::make_unique<Subtitles>();
    }
};

TEST_F(SubtitlesTest, LinesAreSplitAroundFiftyAndJoinTheirCountry)
{
    auto subtitles = Load(R"(<Subtitles>
        <country id="Italy">
          <text text="One" font="Sub" scale="1.5" beginTime="2" endTime="5"/>
          <text text="Two" font="Sub" scale="1" beginTime="6" endTime="8"/>
        </country>
        <country id="Japan"><text text="Three" font="Sub" scale="1" beginTime="0" endTime="1"/></country>
        <country id="Norway"><text text="Unknown" font="Sub" scale="1" beginTime="0" endTime="1"/></country>
      </Subtitles>)");
    // Italy is index 1; Two's two lines become separate entries, giving three in all.
    const std::vector<SubtitleEntry>& italy = subtitles->GetEntries(1);
    ASSERT_EQ(italy.size(), 3u);
    EXPECT_EQ(italy[0].text, "Hello");
    // One line sits at y 50; two lines at 60 and 40; three at 70, 50 and 30.
    EXPECT_FLOAT_EQ(italy[0].y, 50.0f);
    EXPECT_FLOAT_EQ(italy[0].scale, 1.5f);
    EXPECT_FLOAT_EQ(italy[0].beginTime, 2.0f);
    EXPECT_FLOAT_EQ(italy[0].endTime, 5.0f);
    EXPECT_EQ(italy[1].text, "First line");
    EXPECT_FLOAT_EQ(italy[1].y, 60.0f);
    EXPECT_EQ(italy[2].text, "Second line");
    EXPECT_FLOAT_EQ(italy[2].y, 40.0f);

    // Norway is no country of the table: its line (an unknown text, so empty) joins Japan's.
    const std::vector<SubtitleEntry>& japan = subtitles->GetEntries(5);
    ASSERT_EQ(japan.size(), 4u);
    EXPECT_FLOAT_EQ(japan[0].y, 70.0f);
    EXPECT_FLOAT_EQ(japan[1].y, 50.0f);
    EXPECT_FLOAT_EQ(japan[2].y, 30.0f);
    EXPECT_EQ(japan[3].text, "");
    EXPECT_FLOAT_EQ(japan[3].y, 50.0f);
    EXPECT_EQ(subtitles->GetCountry(), 5) << "the last country the file selected";
}

TEST_F(SubtitlesTest, VideoNamesSelectTheirCountry)
{
    auto subtitles = Load("<Subtitles/>");
    struct Case {
        const char* name;
        int country;
    };
    // Matching is case-sensitive: "africa_video" gets 0 where "Africa_Video" gets 7, and
    // America_Video also gets 0.
    for (const Case c : {Case{"Italy_Video", 1}, Case{"Denmark_Video", 4}, Case{"Coast", 4}, Case{"America_Video", 0},
                         Case{"africa_video", 0}, Case{"Africa_Video", 7}}) {
        // Time is set before each call to show that SetVideo rewinds it to 0.
        subtitles->_time = 3.0f;
        subtitles->SetVideo(c.name);
        EXPECT_EQ(subtitles->GetCountry(), c.country) << c.name;
        EXPECT_EQ(subtitles->GetTime(), 0.0f);
    }
}

TEST_F(SubtitlesTest, ALineFadesInOverASecondAndOutOverAThird)
{
    auto subtitles = Load(R"(<Subtitles><country id="Italy">
        <text text="One" font="Sub" scale="1" beginTime="2" endTime="5"/></country></Subtitles>)");
    subtitles->SetVideo("Italy_Video");
    subtitles->Reset();
    const SubtitleEntry& entry = subtitles->GetEntries(1)[0];
    struct Step {
        float dt;  // advanced before the check
        bool visible, fading;
        float alpha;
    };
    // Fade-in adds 255 per second from beginTime: 0.01 s in gives 2.55, 0.5 s more adds 127.5 to
    // reach 130.05, and it stops at 255; the fade-out at endTime removes 765 per second.
    const Step steps[] = {
        {1.0f, false, false, 0.0f},    // 1 s
        {0.99f, false, false, 0.0f},   // 1.99 s
        {0.01f, true, false, 2.55f},   // 2 s: shown
        {0.5f, true, false, 130.05f},  // 2.5 s
        {0.5f, true, false, 255.0f},   // 3 s: full
        {2.0f, false, true, 0.0f},     // 5 s: 255 - 3 * 255 * 2 < 0
    };
    for (const Step& step : steps) {
        subtitles->Update(step.dt);
        EXPECT_EQ(entry.visible, step.visible) << subtitles->GetTime();
        EXPECT_NEAR(entry.alpha, step.alpha, 0.01f) << subtitles->GetTime();
    }
    EXPECT_FALSE(entry.fading) << "a fade that overshoots ends at once";

}

TEST_F(SubtitlesTest, FadingOutWithinAThirdOfASecond)
{
    auto subtitles = Load(R"(<Subtitles><country id="Italy">
        <text text="One" font="Sub" scale="1" beginTime="0" endTime="1"/></country></Subtitles>)");
    subtitles->SetVideo("Italy_Video");
    const SubtitleEntry& entry = subtitles->GetEntries(1)[0];
    // 0.999 s of fade-in gives 254.745; the 0.001 s step reaching endTime already subtracts 765 *
    // 0.001 = 0.765.
    subtitles->Update(0.999f);
    subtitles->Update(0.001f);  // 1 s: fading starts from full
    EXPECT_FALSE(entry.visible);
    EXPECT_TRUE(entry.fading);
    EXPECT_NEAR(entry.alpha, 255.0f * 0.999f - 0.765f, 0.01f);
    // After 0.2 s of fading 153 is gone and about 101 is left; 0.14 s more removes 107.1, so the
    // fade ends at 0.
    subtitles->Update(0.2f);
    EXPECT_TRUE(entry.fading);
    subtitles->Update(0.14f);
    EXPECT_FALSE(entry.fading);
    EXPECT_EQ(entry.alpha, 0.0f);
}

// The draws of Subtitles::Draw: three shadow quads, then one text draw per line and glyph.
TEST_F(SubtitlesTest, DrawingUsesTheOverrideAlphaAndDimsTheShadowAfterNinetyNineSeconds)
{
    auto subtitles = Load(R"(<Subtitles><country id="Italy">
        <text text="One" font="Sub" scale="1" beginTime="0" endTime="200"/></country></Subtitles>)");
    subtitles->SetVideo("Italy_Video");
    subtitles->Update(1.0f);
    SubtitleEntry& entry = subtitles->GetEntries(1)[0];
    ASSERT_FLOAT_EQ(entry.alpha, 255.0f);

    _recording->Forget();
    subtitles->Draw();
    ASSERT_GE(_recording->draws.size(), 3u);
    // The shadow's top byte is int(255 * 0.45) = 114 while the line is at full alpha.
    EXPECT_EQ(_recording->draws[0].vertices[0].color >> 24, D3DCOLOR(int(255 * 0.45f)));
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);

    // With the flag set, Draw writes the override alpha into the line itself.
    subtitles->_fade.Set(true, 100.0f);
    subtitles->Draw();
    EXPECT_FLOAT_EQ(entry.alpha, 100.0f) << "the override is stored in the line";

    subtitles->_fade.Set(false, 0.0f);
    // 1 s plus 99 s brings time to 100 s, past the point where the shadow dims.
    subtitles->Update(99.0f);  // 100 s
    _recording->Forget();
    subtitles->Draw();
    ASSERT_GE(_recording->draws.size(), 3u);
    // After dimming the shadow's top byte is int(255 * 0.45 * 0.37) = 42, the same for all three
    // quads.
    EXPECT_EQ(_recording->draws[0].vertices[0].color >> 24, D3DCOLOR(int(255 * 0.45f * 0.37f)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(_recording->draws[size_t(i)].vertices[0].color >> 24, _recording->draws[0].vertices[0].color >> 24);

    // Reset zeroes the line's alpha and clears the override flag.
    subtitles->Reset();
    EXPECT_EQ(entry.alpha, 0.0f);
    EXPECT_FALSE(subtitles->_fade.flag);
}

TEST_F(SubtitlesTest, AMissingOrBrokenFileGivesNoLinesAndOneErrorLine)
{
    // Round one writes nothing, so the file is missing; then a cut-off file and a wrong root
    // element: each gives no entries in any country and one error, and Update and Draw still run.
    for (const char* text : {"", "<Subtitles><country id=\"Italy\">", "<Other/>"}) {
        const int before = LogCount("ERROR");
        if (*text)
            _folder.Write("subtitles.xml", text);
        Subtitles subtitles;
        for (int i = 0; i < Subtitles::kCountryCount; ++i)
            EXPECT_TRUE(subtitles.GetEntries(i).empty());
        EXPECT_EQ(LogCount("ERROR"), before + 1) << text;
        subtitles.Update(1.0f);
        subtitles.Draw();
    }
}

TEST_F(SubtitlesTest, MissingAttributesTakeDefaults)
{
    // A text element without attributes gets empty text, scale 1 and both times 0.
    auto subtitles = Load(R"(<Subtitles><country id="Italy"><text text="One"/><text/></country></Subtitles>)");
    const std::vector<SubtitleEntry>& italy = subtitles->GetEntries(1);
    ASSERT_EQ(italy.size(), 2u);
    EXPECT_FLOAT_EQ(italy[0].scale, 1.0f);
    EXPECT_EQ(italy[0].beginTime, 0.0f);
    EXPECT_EQ(italy[0].endTime, 0.0f);
    EXPECT_EQ(italy[1].text, "");
}

} // namespace

// Without a pooled "ShadowSubtitles" the resource manager keeps the texture it makes for the name: every
// subtitles object draws with that one and none frees it (the sanitizer suite sees a double free otherwise).
class SubtitlesShadowTest : public RecordedResourceTest {};

TEST_F(SubtitlesShadowTest, AShadowMadeForTheNameStaysTheResourceManagers)
{
    // Another fixture's SetUp pools "ShadowSubtitles" once per process, after which this case
    // cannot occur.
    if (g_ResourceManager._textures.Get("ShadowSubtitles"))
        GTEST_SKIP() << "another test of this process registered the shared shadow";
    _folder.Write("subtitles.xml", R"(<Subtitles><country id="Italy">
        <text text="One" font="Sub" scale="1" beginTime="0" endTime="200"/></country></Subtitles>)");
    RectangleTexture* first = nullptr;
    // Two rounds: the second object must get the first one's pointer back, which holds only while
    // the first object's destruction leaves the texture with the resource manager.
    for (int round = 0; round < 2; ++round) {
        Subtitles subtitles;
        ASSERT_NE(subtitles._shadow, nullptr);
        if (!first)
            first = subtitles._shadow;
        EXPECT_EQ(subtitles._shadow, first);
        EXPECT_EQ(subtitles._shadow, g_ResourceManager.GetTexture("#ShadowSubtitles"));
        subtitles.SetVideo("Italy_Video");
        subtitles.Update(1.0f);
        subtitles.Draw();
    }
}
