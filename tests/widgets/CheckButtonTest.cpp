/*
 * Tests the check box widget at (100, 300) with a 32 x 32 box picture whose 8-pixel corner is
 * transparent. The tests cover toggling on press, hit testing that skips transparent pixels and
 * points off the box, and the SetState, Switch and GetState messages. They also cover which
 * pictures are drawn for each hover and check state, how caption lines set the width, and the log
 * line for a box without a picture. Change messages are read straight from the global queue so
 * that their integer parameter can be checked too.
 */
#include "ButtonFixture.h"

#include "widgets/CheckButton.h"

namespace {

using buttontest::ButtonTest;
using GUI::CheckButton;

class CheckButtonTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // Only the box picture carries a hit mask, so it alone decides where presses and hover
        // count.
        box = AddMaskedTexture("#Box", 32, 32, 8);
        boxOver = AddTexture("#BoxOver", 32, 32);
        tick = AddTexture("#Tick", 32, 32);
        tickOver = AddTexture("#TickOver", 32, 32);
    }

    // A box at (100, 300) from the bottom.
    std::unique_ptr<CheckButton> MakeBox(const std::string& attributes = "", const std::string& extra = "")
    {
        return Make<CheckButton>(R"(<CheckBox name="Sound" )" + attributes +
                                 R"(><position x="100" y="300"/>)"
                                 R"(<state normal="#Box" active="#BoxOver" VNormal="#Tick" VActive="#TickOver"/>)" +
                                 extra + "</CheckBox>");
    }

    // Clears the recording, draws once and returns the textures in draw order: the box first, then
    // the tick when the box is checked.
    std::vector<IDirect3DTexture8*> Drawn(CheckButton& box)
    {
        recording->Forget();
        box.Draw();
        std::vector<IDirect3DTexture8*> drawn;
        for (const buttontest::Quad& q : Quads())
            drawn.push_back(q.texture);
        return drawn;
    }

    RectangleTexture* box = nullptr;
    RectangleTexture* boxOver = nullptr;
    RectangleTexture* tick = nullptr;
    RectangleTexture* tickOver = nullptr;
};

TEST_F(CheckButtonTest, ClickTogglesAndPostsChange)
{
    auto check = MakeBox();
    const GamePoint onBox{120, 320};
    EXPECT_FALSE(check->IsChecked());
    // The toggle happens on the press, not on the release.
    EXPECT_TRUE(check->MouseDown(onBox));
    EXPECT_TRUE(check->IsChecked());
    // Held down: a second press before the release does not toggle again.
    EXPECT_TRUE(check->MouseDown(onBox));
    check->MouseMove(GamePoint{125, 325});
    EXPECT_TRUE(check->IsChecked());
    check->MouseUp(onBox);
    EXPECT_TRUE(check->MouseDown(onBox));
    check->MouseUp(onBox);
    EXPECT_FALSE(check->IsChecked());

    std::vector<std::string> posted;
    Message message;
    std::vector<int> states;
    while (g_MessageQueue.PopFront(message)) {
        posted.push_back(message.getPublisher() + "/" + message.getData());
        states.push_back(message.getIntegerParam());
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"Sound/Change", "Sound/Change"}));
    // Each toggle posts Change with the new state as its integer parameter: 1 when checked, then
    // 0.
    EXPECT_EQ(states, (std::vector<int>{1, 0}));
}

TEST_F(CheckButtonTest, ClicksOffTheBoxChangeNothing)
{
    auto check = MakeBox();
    // The box spans x 100 to 132 and y 300 to 332. So (102, 302) lands on the transparent corner,
    // (99, 320) and (160, 320) lie left and right of the box, and (120, 333) lies one pixel above
    // it.
    for (const GamePoint& p : {GamePoint{102, 302}, GamePoint{99, 320}, GamePoint{160, 320}, GamePoint{120, 333}}) {
        EXPECT_FALSE(check->MouseDown(p)) << p.x << "," << p.y;
        check->MouseUp(p);
    }
    EXPECT_FALSE(check->IsChecked());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(CheckButtonTest, StateMessagesAndQuery)
{
    auto check = MakeBox(R"(startupState="true")");
    EXPECT_TRUE(check->IsChecked());
    EXPECT_EQ(check->QueryState(Message("GetState")).getData(), "1");
    EXPECT_EQ(check->QueryState(Message("GetState")).getPublisher(), "Sound");
    EXPECT_EQ(check->QueryState(Message("Other")).getPublisher(), "");
    const struct {
        const char* name;
        const char* data;
        bool checked;
    } steps[] = {
        {"SetState", "0", false}, {"SetState", "2", true}, {"Switch", "", false}, {"Switch", "", true},
        {"SetState", "yes", false}, {"SetState", "-1", false}, {"setstate", "1", false},
    };
    for (const auto& s : steps) {
        check->AcceptMessage(Message(s.name, s.data));
        EXPECT_EQ(check->IsChecked(), s.checked) << s.name << " " << s.data;
        EXPECT_EQ(check->QueryState(Message("GetState")).getData(), s.checked ? "1" : "0");
    }
    EXPECT_EQ(LogCount("\"SetState\" needs a number"), 1);
    // Changes made by messages post no Change message.
    EXPECT_TRUE(Posted().empty()) << "only the mouse posts Change";
}

TEST_F(CheckButtonTest, PicturesFollowHoverAndState)
{
    auto check = MakeBox();
    EXPECT_EQ(Drawn(*check), std::vector<IDirect3DTexture8*>{box->GetD3DTexture()});
    check->AcceptMessage(Message("Switch"));
    // When checked, the tick is drawn over the box.
    EXPECT_EQ(Drawn(*check), (std::vector<IDirect3DTexture8*>{box->GetD3DTexture(), tick->GetD3DTexture()}));
    check->MouseMove(GamePoint{120, 320});
    EXPECT_TRUE(check->IsHover());
    // Hover swaps both pictures for their "over" versions.
    EXPECT_EQ(Drawn(*check), (std::vector<IDirect3DTexture8*>{boxOver->GetD3DTexture(), tickOver->GetD3DTexture()}));
    check->MouseMove(GamePoint{102, 302});
    // (102, 302) is inside the box rectangle but on the transparent corner, so the hover ends.
    EXPECT_FALSE(check->IsHover()) << "a transparent pixel is no hover";
}

TEST_F(CheckButtonTest, CaptionLinesAndWidth)
{
    // "#Music" in the caption is looked up in the loaded text resources and becomes "Music on".
    g_GUIManager.LoadText(WriteFile("texts.xml", R"(<TextResources><string id="Music">Music on</string></TextResources>)"));
    auto check = MakeBox("", R"(<text>Sound</text><text>#Music</text><textPosition x="40" y="5"/>)");
    EXPECT_EQ(check->GetLines(), (std::vector<std::string>{"Sound", "Music on"}));
    // The hit rectangle stays the box alone, while the caption only widens the widget rectangle.
    EXPECT_EQ(check->GetHitRect(), IntRect(100, 300, 32, 32));
    EXPECT_EQ(check->GetRect().x, 100);
    // No font "text" is loaded here: the lines measure 0 and the width is the caption's offset.
    EXPECT_EQ(check->GetRect().w, 40);
}

TEST_F(CheckButtonTest, BoxWithoutPictureIsLoggedAndNeverTaken)
{
    auto check = Make<CheckButton>(R"(<CheckBox name="Bare"><position x="0" y="600"/></CheckBox>)");
    ASSERT_NE(check, nullptr);
    // Without a picture nothing can be hit, and the missing texture is logged once even though the
    // box is also drawn.
    EXPECT_FALSE(check->MouseDown(GamePoint{0, 0}));
    check->Draw();
    EXPECT_EQ(LogCount("no box texture"), 1);
}

} // namespace
