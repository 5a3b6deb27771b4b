/*
 * Tests build GameButton widgets from XML and check where they sit, which picture they draw in
 * each state, the messages their mouse events post, their commands, captions and tooltips, and
 * loading them from GUI files. The fixture registers four state pictures of 100 by 40. Only the
 * normal picture has a transparent corner, so hit tests on it can miss inside the rectangle.
 * Quads() reads the recorded draws, and Forget() clears them first so that each check sees only
 * its own Draw.
 */
#include "ButtonFixture.h"

#include "widgets/FormattedText.h"
#include "widgets/GameButton.h"
#include "widgets/ToolTips.h"

namespace {

using buttontest::ButtonTest;
using GUI::GameButton;

class GameButtonTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // The last argument gives the transparent 10 x 10 corner that
        // TransparentPixelsAndDisabledButtonsTakeNoClick relies on.
        normal = AddMaskedTexture("#Normal", 100, 40, 10);
        over = AddTexture("#Over", 100, 40);
        pressed = AddTexture("#Press", 100, 40);
        off = AddTexture("#Off", 100, 40);
    }

    // A 100 x 40 button at (100, 200) from the bottom, whose lower-left 10 x 10 pixels are transparent.
    std::unique_ptr<GameButton> MakeButton(const std::string& extra = "", const std::string& states = "")
    {
        // The state attributes come after the fixed three, so a test can add a deactive picture;
        // extra children go after the state element.
        return Make<GameButton>(R"(<GameButton name="Play"><position x="100" y="400"/>)"
                                R"(<state normal="#Normal" active="#Over" pressed="#Press" )" +
                                states + "/>" + extra + "</GameButton>");
    }

    // The texture of the one picture a draw made (null when none was drawn).
    IDirect3DTexture8* DrawnPicture(GameButton& button)
    {
        // Returns the texture of the first recorded quad, or null when the draw made none.
        recording->Forget();
        button.Draw();
        const std::vector<buttontest::Quad> quads = Quads();
        return quads.empty() ? nullptr : quads[0].texture;
    }

    RectangleTexture* normal = nullptr;
    RectangleTexture* over = nullptr;
    RectangleTexture* pressed = nullptr;
    RectangleTexture* off = nullptr;
};

TEST_F(GameButtonTest, ElementGivesPlaceSizeAndCaptionAnchor)
{
    // The y of position is turned from the top into the bottom-based rect y: 600 - 100 = 500 and
    // 600 - 600 = 0. The picture size comes from #Wide rather than #Normal when both are given. A
    // rectangle placed after textPosition moves the caption anchor to its centre (30, 10). Angles
    // of 90 and 270 swap the width and height, and 45 is ignored.
    const struct {
        const char* children;
        IntRect rect;
        GamePoint textPosition;
        int orient;
    } cases[] = {
        {R"(<position x="10" y="100"/><state normal="#Normal"/>)", {10, 500, 100, 40}, {0, 0}, 0},
        {R"(<state normal="#Normal" active="#Wide"/><position x="0" y="600"/>)", {0, 0, 120, 30}, {0, 0}, 0},
        {R"(<rectangle x="5" y="5" width="60" height="20"/><textPosition x="7" y="3"/>)", {0, 0, 60, 20}, {7, 3}, 0},
        {R"(<textPosition x="7" y="3"/><rectangle width="60" height="20"/>)", {0, 0, 60, 20}, {30, 10}, 0},
        {R"(<state normal="#Normal"/><orient angle="90"/>)", {0, 0, 40, 100}, {0, 0}, 1},
        {R"(<state normal="#Normal"/><orient angle="270"/>)", {0, 0, 40, 100}, {0, 0}, 3},
        {R"(<state normal="#Normal"/><orient angle="180"/>)", {0, 0, 100, 40}, {0, 0}, 2},
        {R"(<state normal="#Normal"/><orient angle="45"/>)", {0, 0, 100, 40}, {0, 0}, 0},
        // Coordinates far off any screen are held where the arithmetic on them cannot overflow.
        {R"(<position x="-2147483648" y="-2147483648"/>)", {-1000000, 1000600, 0, 0}, {0, 0}, 0},
        {R"(<textPosition x="2147483647" y="7"/>)", {0, 0, 0, 0}, {1000000, 7}, 0},
    };
    AddTexture("#Wide", 120, 30);
    for (const auto& c : cases) {
        auto button = Make<GameButton>(std::string(R"(<GameButton name="B">)") + c.children + "</GameButton>");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetRect(), c.rect) << c.children;
        EXPECT_EQ(button->GetRelativePosition(), GamePoint(c.rect.x, c.rect.y)) << c.children;
        EXPECT_EQ(button->GetTextPosition(), c.textPosition) << c.children;
        EXPECT_EQ(button->GetOrientation(), c.orient) << c.children;
    }
    // Three coordinates are held: the two of the first far-off position and the x of the far
    // textPosition.
    EXPECT_EQ(LogCount("far off the screen"), 3);
}

TEST_F(GameButtonTest, PictureFollowsTheState)
{
    auto button = MakeButton();
    // Inside is well within the 100-200 by 200-240 rectangle, away from the transparent corner.
    const GamePoint inside{150, 220}, outside{10, 10};
    EXPECT_EQ(DrawnPicture(*button), normal->GetD3DTexture()) << "normal";
    button->MouseMove(inside);
    EXPECT_EQ(DrawnPicture(*button), over->GetD3DTexture()) << "over";
    ASSERT_TRUE(button->MouseDown(inside));
    EXPECT_EQ(DrawnPicture(*button), pressed->GetD3DTexture()) << "pressed";
    // A pressed button that the mouse leaves shows its normal picture again.
    button->MouseMove(outside);
    EXPECT_EQ(DrawnPicture(*button), normal->GetD3DTexture()) << "pressed, moved off";
    button->MouseUp(outside);
    button->AcceptMessage(Message("Active", 0));
    EXPECT_EQ(DrawnPicture(*button), nullptr) << "disabled without a deactive picture draws nothing";

    auto withOff = MakeButton("", R"(deactive="#Off")");
    withOff->AcceptMessage(Message("Active", 0));
    EXPECT_EQ(DrawnPicture(*withOff), off->GetD3DTexture()) << "disabled";
    // The quad covers the rectangle exactly: x 100 to 200, y 200 to 240.
    const std::vector<buttontest::Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x0, 100.0f);
    EXPECT_FLOAT_EQ(quads[0].x1, 200.0f);
    EXPECT_FLOAT_EQ(quads[0].y0, 200.0f);
    EXPECT_FLOAT_EQ(quads[0].y1, 240.0f);
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu) << "the colour is white again";
}

TEST_F(GameButtonTest, DisabledButtonFadesItsNormalPictureByAlphaDeactive)
{
    // An alphaDeactive of 0.5 gives alpha 0x80, so 0.5 * 255 = 127.5 is rounded up. An
    // alphaDeactive of 0 draws nothing.
    for (const auto& [alphaDeactive, expected] : {std::pair{"0.5", 0x80u}, {"0", 0u}}) {
        auto button = Make<GameButton>(std::string(R"(<GameButton name="B" alphaDeactive=")") + alphaDeactive +
                                       R"("><state normal="#Normal"/><text>Go</text></GameButton>)");
        // The colour starts fully opaque, so the alpha that is drawn comes from alphaDeactive
        // alone.
        button->SetColorBytes(255, 255, 255, 255);
        button->AcceptMessage(Message("Active", 0));
        recording->Forget();
        button->Draw();
        const std::vector<buttontest::Quad> quads = Quads();
        if (expected == 0) {
            EXPECT_TRUE(quads.empty()) << "nothing, not even the caption";
            continue;
        }
        ASSERT_EQ(quads.size(), 1u) << "the picture only: no caption while disabled";
        EXPECT_EQ(quads[0].texture, normal->GetD3DTexture());
        EXPECT_EQ(quads[0].color >> 24, expected);
    }
}

TEST_F(GameButtonTest, MouseEventsPostMessagesAndClick)
{
    auto button = MakeButton();
    const GamePoint inside{150, 220}, outside{10, 10};

    // Posted() shows only the messages of the step just before it.
    button->MouseMove(inside);
    EXPECT_EQ(Posted(), std::vector<std::string>{"Play/UnderMouse"});
    EXPECT_TRUE(button->MouseDown(inside));
    EXPECT_EQ(Posted(), std::vector<std::string>{"Play/down"});
    EXPECT_EQ(SampleCount("ButtonClick"), 1);
    button->MouseUp(inside);
    // Releasing inside posts press and then UnderMouse, in that order.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Play/press", "Play/UnderMouse"}));

    // Pressed, moved off and released: no "press".
    EXPECT_TRUE(button->MouseDown(inside));
    // Releasing outside after a press posts no "press", and the pressed state is cleared.
    button->MouseMove(outside);
    button->MouseUp(outside);
    EXPECT_EQ(Posted(), std::vector<std::string>{"Play/down"});
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(GameButtonTest, TransparentPixelsAndDisabledButtonsTakeNoClick)
{
    auto button = MakeButton();
    // The point (105, 205) lies in the 10 x 10 transparent corner, which begins at the rect's
    // lower-left (100, 200).
    const GamePoint transparent{105, 205}, inside{150, 220};
    EXPECT_FALSE(button->MouseDown(transparent));
    button->MouseMove(transparent);
    EXPECT_FALSE(button->IsUnderMouse());
    button->MouseUp(transparent);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(SampleCount("ButtonClick"), 0);

    // A disabled button takes no press and posts no message, even at a point it would take when
    // enabled.
    button->AcceptMessage(Message("Active", 0));
    EXPECT_FALSE(button->MouseDown(inside));
    button->MouseMove(inside);
    EXPECT_TRUE(Posted().empty()) << "a disabled button tells nothing";
    EXPECT_EQ(SampleCount("ButtonClick"), 0);
}

TEST_F(GameButtonTest, CommandsChangeTheButton)
{
    auto button = MakeButton();
    // Hiding also deactivates the button, while activating it does not show it again.
    button->AcceptMessage(Message("Visible", 0));
    EXPECT_FALSE(button->IsVisible());
    EXPECT_FALSE(button->IsActive());
    button->AcceptMessage(Message("Active", 1));
    EXPECT_FALSE(button->IsVisible()) << "activated but still hidden";
    EXPECT_TRUE(button->IsActive());
    // Any nonzero value shows the button, not only 1.
    button->AcceptMessage(Message("Visible", 5));
    EXPECT_TRUE(button->IsVisible());

    // A # that names no text resource is kept as part of the caption.
    button->AcceptMessage(Message("SetText", "#NotAnId"));
    EXPECT_EQ(button->GetText(), "#NotAnId") << "taken literally";
    // SetPosX moves the rect and the relative position together and leaves y and the size alone.
    button->AcceptMessage(Message("SetPosX", 321));
    EXPECT_EQ(button->GetRect(), IntRect(321, 200, 100, 40));
    EXPECT_EQ(button->GetRelativePosition(), GamePoint(321, 200));

    EXPECT_FALSE(button->IsToolTipShown());
    // ShowToolTip treats 0 as show and 1 as hide.
    button->AcceptMessage(Message("ShowToolTip", 0));
    EXPECT_TRUE(button->IsToolTipShown()) << "0 shows";
    button->AcceptMessage(Message("ShowToolTip", 1));
    EXPECT_FALSE(button->IsToolTipShown());
    button->AcceptMessage(Message("ShowToolTip", 0));
    recording->Forget();
    button->Draw();
    button->Update(0.5f);
    // The single quad is the button picture; a shown tooltip with no text adds none.
    EXPECT_EQ(Quads().size(), 1u) << "a button without a tooltip text shows none";
}

TEST_F(GameButtonTest, CaptionFromTextResourcesAndItsPlace)
{
    g_GUIManager.LoadText(WriteFile("texts.xml", R"(<TextResources><string id="PlayText">Play!</string></TextResources>)"));
    // A caption starting with # is looked up among the text resources, and a missing id gives an
    // empty caption.
    auto button = MakeButton("<text>#PlayText</text>");
    EXPECT_EQ(button->GetText(), "Play!");
    auto missing = MakeButton("<text>#Nothing</text>");
    EXPECT_EQ(missing->GetText(), "");
    auto plain = MakeButton("<text>Go</text>");
    EXPECT_EQ(plain->GetText(), "Go");
}

TEST_F(GameButtonTest, MissingTexturesAreLoggedAndDrawNothing)
{
    auto button = Make<GameButton>(
        R"(<GameButton name="Lost"><position x="0" y="600"/><state normal="#Gone" active=""/></GameButton>)");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetNormalTexture(), nullptr);
    EXPECT_EQ(LogCount("no texture \"#Gone\""), 1);
    recording->Forget();
    button->Draw();
    EXPECT_TRUE(Quads().empty());
    // Without a normal picture the rectangle alone decides; this one is empty but for its corner.
    EXPECT_TRUE(button->MouseDown(GamePoint(0, 0)));
}

TEST_F(GameButtonTest, ButtonBuiltByCodeUsesThePressedPictureSize)
{
    AddTexture("#Big", 64, 32);
    // The coded constructor places the rect at (30, 40) and takes its size from the pressed
    // picture, 64 x 32.
    GameButton button("Coded", "#Normal", "#Over", "#Big", 30, 40);
    EXPECT_EQ(button.GetRect(), IntRect(30, 40, 64, 32));
    // The caption anchor is the centre of that size: 64 / 2 = 32 and 32 / 2 = 16.
    EXPECT_EQ(button.GetTextPosition(), GamePoint(32, 16));
    EXPECT_TRUE(button.IsPressed() == false);
}

TEST_F(GameButtonTest, FactoryMakesButtonsOfAGuiFile)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="Menu"><Controls>
        <GameButton name="Start"><position x="10" y="60"/><state normal="#Normal"/></GameButton>
        <GameButton><position x="10" y="60"/></GameButton>
      </Controls></Layer></GUI>)",
                             "Menu");
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(dynamic_cast<GameButton*>(layer->getWidget("Start")), nullptr);
    // The button without a name is not added, so the layer holds only Start.
    EXPECT_EQ(layer->GetWidgets().size(), 1u);
}

} // namespace

namespace {

TEST_F(GameButtonTest, OnlyTheBraxButtonHasATooltipThatFadesInWhileShown)
{
    // The tooltip text is a formatted block, so those blocks are set up before the text file
    // loads.
    InstallFormattedTextBlocks();
    g_GUIManager.LoadText(WriteFile("tips.xml", R"(<TextResources><text id="BraxButtonToolTip"><text>More games</text></text></TextResources>)"));
    // g_ToolTipFade is shared by all buttons, so it is reset before the test and again at its end,
    // keeping its timer from leaking into other tests.
    ResetToolTips();
    auto brax = Make<GUI::GameButton>(R"(<GameButton name="BRAXButton"><state normal="#Over"/></GameButton>)");
    // Only a tooltip that is shown advances the shared hover timer.
    brax->Update(2.0f);
    EXPECT_EQ(g_ToolTipFade.hoverTime, 0.0f) << "not shown: the shared timer is left alone";
    brax->AcceptMessage(Message("ShowToolTip", 0));
    brax->Update(2.0f);
    EXPECT_FLOAT_EQ(g_ToolTipFade.hoverTime, 2.0f);
    // Showing the tooltip plays ToolTipMatch3 once.
    EXPECT_EQ(SampleCount("ToolTipMatch3"), 1);
    brax->Draw();
    brax->AcceptMessage(Message("Active", 0));
    brax->Update(2.0f);
    EXPECT_FLOAT_EQ(g_ToolTipFade.hoverTime, 2.0f) << "a disabled button does not drive it";
    ResetToolTips();
}

} // namespace

namespace {

// The demo's buttons screen makes every widget it lists from the demo's texture ids.
TEST_F(GameButtonTest, DemoButtonsScreenLoads)
{
    // Every texture id the demo's buttons file names is registered, all at one small size except
    // the popup back.
    for (const char* id : {"#Button", "#ButtonOver", "#ButtonPress", "#ButtonDisabled", "#CheckBox", "#CheckBoxOver",
                           "#Tick", "#TickOver", "#NameField", "#SmallButton", "#SmallButtonOver", "#SmallButtonPress"})
        AddTexture(id, 32, 32);
    AddTexture("#AchPopUpBack", 128, 128);
    g_GUIManager.LoadLayers(std::string(ORV_DEMO_SOURCE) + "/game/gui/buttons.xml");
    Layer* layer = g_GUIManager.getLayer("Buttons");
    ASSERT_NE(layer, nullptr);
    for (const char* name : {"A_Dim", "B_Frame", "Greeting", "Lock", "Sound", "C_NameLabel", "C_NameField", "PlayerName",
                             "More", "Close"})
        EXPECT_NE(layer->getWidget(name), nullptr) << name;
    // Fonts are not loaded here; nothing else may be missing.
    EXPECT_EQ(LogCount("ERROR"), LogCount("was never loaded")) << LogText();
    // The Sound widget answers GetState with "1".
    EXPECT_EQ(layer->getWidget("Sound")->QueryState(Message("GetState")).getData(), "1");
}

} // namespace
