/*
 * Tests MessageWindow and ShowMessageHint against a fixture that works in its own folder, where a
 * window reads "buttons.xml" and its text ids. Each MessageWindow test builds a window from a text
 * id, calls Update to lay out its buttons, and checks size, layout, moves, pop-in drawing or
 * clicks. The ShowMessageHint tests put a window into a loaded layer and drive its fade-in,
 * fade-out and removal with Update and setState. The working folder is changed in SetUp and
 * restored in TearDown, so every test runs with the fixture's files in reach.
 */
#include "ButtonFixture.h"

#include "widgets/CheckButton.h"
#include "widgets/FormattedText.h"
#include "widgets/GameButton.h"
#include "widgets/MessageWindow.h"
#include "widgets/ShowMessageHint.h"

#include <filesystem>

namespace {

using buttontest::ButtonTest;

// A working folder with "buttons.xml" (a check box 100 wide with its caption, a push button 120 x 30), a
// font whose characters are 10 pixels wide and lines 16 high, and texts of 300 and 60 pixels.
class MessageWindowTest : public ButtonTest {
protected:
    // ButtonTest::SetUp runs first because it provides dir, which the folder change then uses.
    void SetUp() override
    {
        ButtonTest::SetUp();
        // Kept so TearDown can return; otherwise every later test would run inside this test's
        // folder.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        AddFixedFont();
        AddTexture("#Box", 32, 32);
        AddTexture("#Btn", 120, 30);
        AddTexture("#message_tile_texture", 120, 120);
        // The check box button's caption starts at x 40 and has six characters, so at 10 pixels
        // each it spans 40 + 60 = 100, the width the layout checks below centre on.
        WriteFile("buttons.xml", R"(<Buttons>
            <MessageBoxBtn1><state normal="#Box" active="#Box" VNormal="#Box" VActive="#Box"/><font name="fixed"/>
              <textPosition x="40" y="5"/><text>ABCDEF</text></MessageBoxBtn1>
            <MessageBoxBtn2><state normal="#Btn" active="#Btn" pressed="#Btn"/><text>OK</text></MessageBoxBtn2>
          </Buttons>)");
        InstallFormattedTextBlocks();
        // "Wide" is 30 characters, 300 pixels in the fixed font, and "Narrow" is the 10 characters
        // of NARROWTEXT.
        g_GUIManager.LoadText(WriteFile("texts.xml", "<TextResources><text id=\"Wide\"><text font=\"fixed\" text=\"" +
                                                         std::string(30, 'W') +
                                                         "\"/></text><text id=\"Narrow\"><text font=\"fixed\" "
                                                         "text=\"NARROWTEXT\"/></text></TextResources>"));
    }
    // Undoes SetUp in reverse order: the folder first, then the base fixture.
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        ButtonTest::TearDown();
    }

    std::filesystem::path previous;
};

TEST_F(MessageWindowTest, SizeFitsTheTextOrTheButtons)
{
    // "Wide" gets 300 text pixels plus 39, giving 339; "Narrow" would give only 139, so 244 comes
    // from fitting the buttons instead.
    for (const auto& [id, width] : {std::pair{"Wide", 339}, {"Narrow", 244}}) {
        MessageWindow window(id, true);
        EXPECT_EQ(window.GetRect().w, width) << id;
        // One 16 pixel text line, the 32 high check box and 40 more: 88, the same height the
        // factory test expects.
        EXPECT_EQ(window.GetRect().h, 16 + 32 + 40) << id;
        EXPECT_EQ(window.GetRect().x, 100);
        EXPECT_EQ(window.GetRect().y, 100);
    }
}

TEST_F(MessageWindowTest, ButtonsAreLaidOutUnderTheTextAndFollowTheWindow)
{
    MessageWindow window("Wide", true);
    // Update lays out the buttons; the rectangles below are read after it.
    window.Update(0.0f);
    // w = 339: the push button centred on the third quarter, the check box on the first.
    EXPECT_EQ(window.GetButton()->GetRect(), IntRect(100 + 84 + 169 - 60, 115, 120, 30));
    EXPECT_EQ(window.GetCheckButton()->GetRect().x, 100 + 84 - 50);
    EXPECT_EQ(window.GetCheckButton()->GetRect().y, 128);

    // Moving by (+100, -50) shifts both buttons by the same amount: y 115 becomes 65 and 128
    // becomes 78.
    Message move("setPos");
    move.getVariables().setPoint("newPos", GamePoint{200, 50});
    window.AcceptMessage(move);
    EXPECT_EQ(window.GetRect().x, 200);
    EXPECT_EQ(window.GetButton()->GetRect(), IntRect(200 + 84 + 169 - 60, 65, 120, 30));
    EXPECT_EQ(window.GetCheckButton()->GetRect().y, 78);

    // A script's "setPos" without a point moves nothing and is an error line, not an exception.
    Message noPoint("setPos");
    // An int under "newPos" and a message with no "newPos" at all each leave x at 200 and each
    // write one log line naming the variable, hence the count of 2.
    noPoint.getVariables().setInt("newPos", 5);
    window.AcceptMessage(noPoint);
    window.AcceptMessage(Message("setPos"));
    EXPECT_EQ(window.GetRect().x, 200);
    EXPECT_EQ(LogCount("\"newPos\""), 2);

    // A drag on the window (not on a button) moves both buttons along.
    MessageWindow plain("Narrow", false);
    // Without a check box the button is centred at w/2 = 122 instead of at 3w/4.
    plain.Update(0.0f);
    EXPECT_EQ(plain.GetButton()->GetRect().x, 100 + 122 - 60) << "centred without the check box";
    // With no check box the press falls to the window, which starts a drag from this point.
    ASSERT_TRUE(plain.MouseDown(GamePoint{110, 180})) << "where the check box would be: the window itself";
    // The mouse moves by (50, 20), so x goes from 100 to 150 and the button's y from 115 to 135.
    plain.MouseMove(GamePoint{160, 200});
    EXPECT_EQ(plain.GetRect().x, 150);
    EXPECT_EQ(plain.GetButton()->GetRect(), IntRect(150 + 122 - 60, 135, 120, 30));
    // Ends the drag.
    plain.MouseUp(GamePoint{160, 200});
}

TEST_F(MessageWindowTest, PopsInWithItsAlpha)
{
    MessageWindow window("Narrow", true);
    window.Update(0.0f);
    const struct {
        std::uint8_t alpha;
        float offset;
        float middleWidth;
    } cases[] = {{0, -5.0f, 122.0f}, {255, 6.0f, 244.0f}};
    for (const auto& c : cases) {
        window.SetColorBytes(255, 255, 255, c.alpha);
        // Clears the recorded draws so Quads returns only this Draw's quads, the first being the
        // frame's middle.
        recording->Forget();
        window.Draw();
        EXPECT_FLOAT_EQ(window.GetPopOffset(), c.offset);
        const std::vector<buttontest::Quad> quads = Quads();
        ASSERT_FALSE(quads.empty());
        EXPECT_NEAR(quads[0].x1 - quads[0].x0, c.middleWidth, 0.01f) << "the frame's middle at scale";
        EXPECT_EQ(window.GetButton()->GetRect().y, 115) << "the buttons keep their places after drawing";
    }
    // Drawing at a reduced alpha must put the vertex colour back to opaque white for whatever is
    // drawn next.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(MessageWindowTest, ClicksReachTheButtonsWhereTheyAreDrawn)
{
    MessageWindow window("Narrow", true);
    window.SetColorBytes(255, 255, 255, 255);
    window.Update(0.0f);
    window.Draw();
    const IntRect button = window.GetButton()->GetRect();
    // Drawn 6 to the left, 6 up and 9 higher than laid out.
    const GamePoint onButton{button.x + 60 - 6, button.y + 15 + 6 + 9};
    window.MouseMove(onButton);
    EXPECT_TRUE(window.MouseDown(onButton));
    window.MouseUp(onButton);
    const std::vector<std::string> posted = Posted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "MessageBoxBtn2/press"), posted.end());

    // The 32 pixel box's centre (16, 16) into its hit rectangle, moved by the same 6 in x and y,
    // must toggle the check.
    const IntRect box = window.GetCheckButton()->GetHitRect();
    const bool before = window.GetCheckButton()->IsChecked();
    EXPECT_TRUE(window.MouseDown(GamePoint{box.x + 16 - 6, box.y + 16 + 6}));
    EXPECT_NE(window.GetCheckButton()->IsChecked(), before);
}

TEST_F(MessageWindowTest, WindowWithoutButtonsFileStillShowsItsText)
{
    // Without the file the window has no buttons, logs the failed read once and sizes to the text
    // alone: 100 + 39 = 139.
    std::filesystem::remove("buttons.xml");
    MessageWindow window("Narrow", true);
    window.Update(0.0f);
    window.Draw();
    EXPECT_FALSE(window.MouseDown(GamePoint{5000, 5000}));
    EXPECT_EQ(window.GetButton(), nullptr);
    EXPECT_EQ(LogCount("\"buttons.xml\" cannot be read"), 1);
    EXPECT_EQ(window.GetRect().w, 139);
}

TEST_F(MessageWindowTest, FactoryReadsPlaceCheckAndText)
{
    // The factory takes its place from position, hides the check box through isVisible 0 and its
    // size from the "Wide" text: 339 x 88.
    Layer* layer = LoadLayer(R"(<GUI><Layer name="Help"><Controls>
        <MessageWindow name="Tip"><position x="50" y="60"/><checkbutton isVisible="0"/><message id="Wide"/></MessageWindow>
      </Controls></Layer></GUI>)",
                             "Help");
    auto* window = dynamic_cast<MessageWindow*>(layer->getWidget("Tip"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetRect(), IntRect(50, 60, 339, 88));
    EXPECT_FALSE(window->HasCheck());
}

using ShowMessageHintTest = MessageWindowTest;

TEST_F(ShowMessageHintTest, FadesInStaysAndFadesOutWhenClosed)
{
    LoadLayer(R"(<GUI><Layer name="BonusLevels"/></GUI>)", "BonusLevels");
    // The hint adds the window to the named layer under its text id and to g_InputWidgets, centred
    // on (400, 300): x 400 - 122 and y 300 - 44.
    auto hint = std::make_unique<ShowMessageHint>("Narrow", 400, 300, "BonusLevels", 0);
    MessageWindow* window = hint->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_GUIManager.getLayer("BonusLevels")->getWidget("Narrow"), window);
    EXPECT_TRUE(g_InputWidgets.Contains("Narrow"));
    EXPECT_EQ(window->GetRect().x, 400 - 244 / 2);
    EXPECT_EQ(window->GetRect().y, 300 - 88 / 2);

    // The fade-in lasts 0.5 s here: 0.25 s gives 255 * 0.5 = 127.5, read as 127, and the second
    // 0.25 s gives 255 and kShown.
    hint->Update(0.25f);
    EXPECT_EQ(window->GetColor().a, 127);
    hint->Update(0.25f);
    EXPECT_EQ(window->GetColor().a, 255);
    EXPECT_EQ(hint->getState(), ShowMessageHint::kShown);
    // Ten seconds in kShown change nothing; only setState(kFadingOut) starts the close.
    for (int i = 0; i < 100; ++i)
        hint->Update(0.1f);
    EXPECT_FALSE(hint->IsFinished()) << "stays until closed";

    hint->setState(ShowMessageHint::kFadingOut);
    // The full fade-out lasts 0.25 s: after 0.1 s alpha is 255 * (1 - 0.4) = 153, and after 0.15 s
    // more it is 0 and the hint is finished.
    hint->Update(0.1f);
    EXPECT_EQ(window->GetColor().a, 153);
    hint->Update(0.15f);
    EXPECT_TRUE(hint->IsFinished());
    EXPECT_EQ(window->GetColor().a, 0);
    // Destroying the hint takes its window out of the layer and out of g_InputWidgets.
    hint.reset();
    EXPECT_EQ(g_GUIManager.getLayer("BonusLevels")->getWidget("Narrow"), nullptr);
    EXPECT_FALSE(g_InputWidgets.Contains("Narrow"));
}

TEST_F(ShowMessageHintTest, ClosingDuringTheFadeInFadesOutFromThere)
{
    LoadLayer(R"(<GUI><Layer name="BonusLevels"/></GUI>)", "BonusLevels");
    ShowMessageHint hint("Narrow", 400, 300, "BonusLevels", 1);
    // With this constructor the 0.2 s of fade-in leaves alpha at 51.
    hint.Update(0.2f);
    hint.setState(ShowMessageHint::kFadingOut);
    // The fade-out starts from the alpha already reached: 51 is a fifth of 255, so at the 0.25 s
    // full rate only 0.05 s remains.
    hint.Update(0.0f);
    EXPECT_EQ(hint.GetWindow()->GetColor().a, 51);
    hint.Update(0.05f);
    EXPECT_TRUE(hint.IsFinished());
}

TEST_F(ShowMessageHintTest, UnknownLayerShowsNothing)
{
    // With no such layer there is no window and one log line; the hint still waits for kFadingOut
    // before it finishes, and then finishes at once.
    ShowMessageHint hint("Narrow", 400, 300, "Nowhere", 0);
    hint.Update(1.0f);
    EXPECT_EQ(hint.GetWindow(), nullptr);
    EXPECT_FALSE(hint.IsFinished());
    EXPECT_EQ(LogCount("no layer \"Nowhere\""), 1);
    hint.setState(ShowMessageHint::kFadingOut);
    hint.Update(0.0f);
    EXPECT_TRUE(hint.IsFinished()) << "nothing to fade out";
}

TEST_F(ShowMessageHintTest, WindowRemovedByItsLayerIsLeftAlone)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="BonusLevels"/></GUI>)", "BonusLevels");
    auto hint = std::make_unique<ShowMessageHint>("Narrow", 400, 300, "BonusLevels", 0);
    // The layer deletes the window; the next Update must find that out and drop its pointer.
    layer->RemoveWidget("Narrow");
    hint->Update(0.1f);
    EXPECT_EQ(hint->GetWindow(), nullptr) << "the hint must not touch the deleted window";
    hint->setState(ShowMessageHint::kFadingOut);
    hint->Update(0.1f);
    EXPECT_TRUE(hint->IsFinished());
    // A widget of the same name added later is not the hint's to remove.
    auto* other = new MessageWindow("Narrow", false);
    ASSERT_TRUE(layer->AddWidget(other));
    hint.reset();
    EXPECT_EQ(layer->getWidget("Narrow"), other);
}

} // namespace

namespace {

// The demo's "buttons.xml" gives both buttons from the demo's texture ids.
TEST_F(MessageWindowTest, DemoButtonsFileGivesBothButtons)
{
    // The demo's own folder; TearDown returns to the saved folder.
    std::filesystem::current_path(std::string(ORV_DEMO_SOURCE) + "/game");
    // Registers the texture ids named in the demo's file, so any failed lookup would appear as a
    // log line naming "buttons.xml".
    for (const char* id : {"#Button", "#ButtonOver", "#ButtonPress", "#CheckBox", "#CheckBoxOver", "#Tick", "#TickOver"})
        AddTexture(id, 32, 32);
    MessageWindow window("Narrow", true);
    EXPECT_NE(window.GetButton(), nullptr);
    EXPECT_NE(window.GetCheckButton(), nullptr);
    EXPECT_EQ(window.GetButton()->GetText(), "OK");
    EXPECT_EQ(LogCount("buttons.xml"), 0) << LogText();
}

} // namespace
