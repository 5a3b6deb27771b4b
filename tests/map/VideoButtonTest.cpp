/*
 * Checks the map's video buttons and the new-achievement counter. For the buttons, that covers
 * finding them by country name, enabling them from the progress, hiding them, pointer states and
 * clicks, tooltip fade timing and the timed hint. The fixture adds four 40x30 textures for the
 * inactive, released, over and pressed looks. It also adds a two-line tip and a hint text. Button
 * builds one item's XML. Posted drains the message queue, so each call sees only what was posted
 * since the last one. Button states are numbered as these tests show: 0 inactive, 1 released, 2
 * over, 3 pressed.
 */
#include "MapFixture.h"

#include "gui/MessageQueue.h"
#include "map/NewAchBtn.h"
#include "map/VideoButton.h"

namespace maptest {
namespace {

class VideoButtonTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // The pictures are stored in the same order the Button attributes use them, so pictures[1]
        // is the released look and pictures[0] the inactive one.
        for (const char* id : {"#VbOff", "#VbOn", "#VbOver", "#VbDown"})
            pictures.push_back(AddTexture(id, 40, 30));
        // ItalyTip has two lines, which is why the tooltip is drawn twice further on.
        LoadTexts(R"(<text id="ItalyTip"><string font="text">12</string><string font="text">345</string></text>
                     <text id="VideoBtnHint"><string font="text">77</string></text>)");
    }
    static std::string Button(const std::string& name, int x, int y, const std::string& message)
    {
        return "<item><attributes type=\"videobutton\" inactive=\"#VbOff\" released=\"#VbOn\" over=\"#VbOver\" "
               "pressed=\"#VbDown\" publisher=\"" + message + "\" name=\"" + name + "\" tip=\"ItalyTip\"/>"
               "<position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/></item>";
    }
    std::vector<std::string> Posted()
    {
        std::vector<std::string> names;
        Message message;
        while (g_MessageQueue.PopFront(message))
            names.push_back(message.getPublisher());
        return names;
    }
    std::vector<RectangleTexture*> pictures;
};

TEST_F(VideoButtonTest, ButtonsLoadByCountryNameAndRenewWithTheProgress)
{
    // The match is exact and case-sensitive. A lowercase country or a missing "videobtn_" prefix
    // gives -1.
    EXPECT_EQ(Map::MapVideoButtons::ButtonIndex("videobtn_WildWest"), 0);
    EXPECT_EQ(Map::MapVideoButtons::ButtonIndex("videobtn_Africa"), 7);
    EXPECT_EQ(Map::MapVideoButtons::ButtonIndex("videobtn_africa"), -1);
    EXPECT_EQ(Map::MapVideoButtons::ButtonIndex("Italy"), -1);

    Map::MapVideoButtons buttons;
    // Atlantis has no index, so it is logged and skipped. That log line is the one error the test
    // allows.
    Items items(Button("videobtn_WildWest", 10, 10, "PlayWildWest") + Button("videobtn_Italy", 100, 10, "PlayItaly") +
                Button("videobtn_Atlantis", 200, 10, "PlayNothing") +
                R"(<item><attributes type="videobtnHint" stage="2" level="3"/></item>)");
    for (const TiXmlElement* item = items.Root().FirstChildElement("item"); item; item = item->NextSiblingElement())
        buttons.Load(*item);
    // Stage 2 and level 3 give a hint level of 9.
    EXPECT_EQ(buttons.GetHintLevel(), 6 + 3);
    EXPECT_EQ(buttons.Button(1).GetMessageName(), "PlayItaly");
    EXPECT_TRUE(buttons.Button(5).IsPlaceholder()) << "a missing index is a placeholder";

    struct Case {
        int n;
        bool wildWest, italy;
    };
    // Button 0 is enabled from progress 1 and button 1 from progress 2. Values above 8 or below 0
    // act like the nearest of these cases.
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{9, true, true},
                          Case{-3, false, false}}) {
        buttons.Renew(c.n);
        EXPECT_EQ(buttons.Button(0).IsEnabled(), c.wildWest) << c.n;
        EXPECT_EQ(buttons.Button(1).IsEnabled(), c.italy) << c.n;
        EXPECT_EQ(buttons.Button(1).GetState(), c.italy ? 1 : 0) << c.n;
        EXPECT_FALSE(buttons.Button(6).IsEnabled()) << "placeholders stay inert";
    }
    buttons.Renew(8);
    // HideButton is one-based, so 2 hides Italy. Both 0 and 12 leave every button as it is.
    buttons.HideButton(2);
    EXPECT_FALSE(buttons.Button(1).IsEnabled());
    EXPECT_TRUE(buttons.Button(0).IsEnabled());
    buttons.HideButton(0);
    buttons.HideButton(12);
    EXPECT_TRUE(buttons.Button(0).IsEnabled());

    recording->Forget();
    buttons.Draw();
    EXPECT_EQ(DrawsOf(pictures[1]).size(), 1u) << "WildWest released";
    EXPECT_EQ(DrawsOf(pictures[0]).size(), 1u) << "Italy inactive";
    // The draw starts at Italy's x of 100.
    EXPECT_FLOAT_EQ(DrawsOf(pictures[0])[0]->vertices[0].eyeX, 100.0f);
    EXPECT_EQ(LogCount("no country for \"videobtn_Atlantis\""), 1);
    EXPECT_EQ(ErrorLines(), 1) << LogText();
}

TEST_F(VideoButtonTest, AClickInsideAsksForTheVideoAndAReleaseOutsidePostsNothing)
{
    Map::MapVideoButtons buttons;
    // The button covers x 100 to 140 and y 200 to 230.
    Items items(Button("videobtn_Italy", 100, 200, "PlayItaly"));
    buttons.Load(items.Item(0));
    buttons.Renew(2);
    Map::VideoButton& italy = buttons.Button(1);

    buttons.MouseMove(GamePoint{140, 230});
    EXPECT_EQ(italy.GetState(), 2) << "edges count as inside";
    buttons.MouseDown(GamePoint{120, 210});
    EXPECT_EQ(italy.GetState(), 3);
    EXPECT_EQ(Samples("videoBtnPressed"), 1);
    // A release outside the button posts nothing and leaves the press in place.
    buttons.MouseUp(GamePoint{300, 300});
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(italy.GetState(), 3) << "a release elsewhere keeps the press";
    buttons.MouseMove(GamePoint{120, 210});
    EXPECT_EQ(italy.GetState(), 3) << "the pressed look stays while over it";
    buttons.MouseMove(GamePoint{10, 10});
    EXPECT_EQ(italy.GetState(), 1);

    buttons.MouseDown(GamePoint{120, 210});
    // A release inside the button posts the publisher, plays the sound, marks the tip as shown and
    // goes back to released.
    buttons.MouseUp(GamePoint{121, 211});
    EXPECT_EQ(Posted(), std::vector<std::string>{"PlayItaly"});
    EXPECT_EQ(Samples("movieDeployed"), 1);
    EXPECT_TRUE(Player().isShownVidBtnTip);
    EXPECT_EQ(italy.GetState(), 1);

    buttons.HideButton(2);
    buttons.MouseDown(GamePoint{120, 210});
    buttons.MouseUp(GamePoint{120, 210});
    EXPECT_TRUE(Posted().empty()) << "an inactive button takes no clicks";
}

TEST_F(VideoButtonTest, TheTooltipShowsAfterHalfASecondAndTheHintRunsItsCourse)
{
    Map::MapVideoButtons buttons;
    Items items(Button("videobtn_Italy", 100, 200, "PlayItaly"));
    buttons.Load(items.Item(0));
    buttons.Renew(2);
    Map::VideoButton& italy = buttons.Button(1);
    textureHost.mouse = GamePoint{700, 210};
    buttons.MouseMove(GamePoint{120, 210});
    // Five updates of 0.1 s make 0.5 s, and the tip is not shown yet.
    for (int frame = 0; frame < 5; ++frame)
        buttons.Update(0.1f);
    EXPECT_FALSE(italy.IsTipShown());
    EXPECT_GT(textureHost.cursorActive, 0) << "the cursor takes its active look";
    // The sixth update shows the tip. It fades in over 0.2 s, so the first 0.1 s gives alpha 0.5.
    buttons.Update(0.1f);
    EXPECT_TRUE(italy.IsTipShown());
    EXPECT_NEAR(italy.GetTipAlpha(), 0.5f, 1e-4f) << "fades in over 0.2 s";
    buttons.Update(0.1f);
    EXPECT_FLOAT_EQ(italy.GetTipAlpha(), 1.0f);
    recording->Forget();
    buttons.DrawTooltips();
    EXPECT_EQ(DrawsOf(atlas).size(), 2u) << "one draw per line of the tip";
    // Leaving the button fades the tip out at the same rate, so alpha drops back to 0.5.
    buttons.MouseMove(GamePoint{10, 10});
    buttons.Update(0.1f);
    EXPECT_FALSE(italy.IsTipShown());
    EXPECT_NEAR(italy.GetTipAlpha(), 0.5f, 1e-4f);

    buttons.ShowHint();
    int frames = 0;
    // The sound comes after about 31 frames of 0.1 s, close to 3 s. The frames cap keeps the loop
    // finite if it never plays.
    while (Samples("ToolTipMatch3") == 0 && frames < 100) {
        buttons.Update(0.1f);
        ++frames;
    }
    EXPECT_NEAR(frames, 31, 1) << "waits 3 s";
    frames = 0;
    // The hint then stays shown for about 71 frames, roughly 7 s.
    while (buttons.Hint().IsShown() && frames < 200) {
        buttons.Update(0.1f);
        ++frames;
    }
    EXPECT_NEAR(frames, 71, 1) << "shown for 7 s";
    EXPECT_EQ(Samples("ToolTipMatch3"), 1) << "its sound once";
    buttons.ShowHint();
    EXPECT_TRUE(buttons.Hint().IsShown()) << "can be asked for again";
}

TEST_F(VideoButtonTest, TheNewAchievementCounterShowsWhatItIsTold)
{
    RectangleTexture* badge = AddTexture("#AchNewCounter", 24, 24);
    TiXmlDocument document;
    document.Parse(R"(<NewAchievementButton name="z_NewAch"><position x="500" y="500"/></NewAchievementButton>)");
    std::unique_ptr<Widget> widget(g_WidgetFactory.Create(*document.RootElement()));
    auto* counter = dynamic_cast<Map::NewAchBtn*>(widget.get());
    ASSERT_NE(counter, nullptr);

    recording->Forget();
    counter->Draw();
    ASSERT_EQ(DrawsOf(badge).size(), 1u);
    EXPECT_EQ(DrawsOf(badge)[0]->vertices[0].color >> 24, 0u) << "transparent before any message";
    EXPECT_FLOAT_EQ(DrawsOf(badge)[0]->vertices[0].eyeX, 92.0f) << "the element's position does not move it";

    // Alpha 273 keeps only its low 8 bits, which is 17. The lowercase "setcount" is ignored, so
    // the count stays 0.
    counter->AcceptMessage(Message("SetCount", 0));
    counter->AcceptMessage(Message("SetAlphaString", 200));
    counter->AcceptMessage(Message("SetAlphaTexture", 256 + 17));
    counter->AcceptMessage(Message("ShowEffect"));
    counter->AcceptMessage(Message("setcount", 5));
    EXPECT_EQ(counter->GetCount(), 0);
    recording->Forget();
    counter->Draw();
    EXPECT_EQ(DrawsOf(badge)[0]->vertices[0].color >> 24, 17u) << "only the low 8 bits of the alpha";
    const auto text = DrawsOf(atlas);
    ASSERT_EQ(text.size(), 1u) << "\"0\" is drawn";
    EXPECT_EQ(text[0]->vertices[0].color >> 24, 200u);
    EXPECT_EQ(EffectNames(counter->Bursts()), std::vector<std::string>{"newAch"});
    EXPECT_FLOAT_EQ(Particles(counter->Bursts()->Effects()[0]).posX, 103.0f);
    // Drawing restores the render device's vertex colour to opaque white.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

} // namespace
} // namespace maptest
