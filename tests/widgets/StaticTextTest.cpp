/*
 * Tests GUI::StaticText and GUI::VariableText created by g_WidgetFactory from XML. The child
 * elements set the text, font, alignment and position. A "#id" text looks up a string resource,
 * and an "@id" text looks up a multi-line formatted text resource. Further tests cover drawing
 * formatted text, the SetString and SetText messages, per-label colour over a shared resource,
 * refusing clicks, and malformed input. SetUp loads the "Hello" string and the two-line "Block"
 * text before any label is made, and Label wraps the body in an element named "label".
 */
#include "WidgetsFixture.h"

#include "widgets/StaticText.h"

namespace widgetstest {
namespace {

class StaticTextTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // Block's lines "ab" and "abcd" use the test font, whose glyphs are 10 wide. The drawing
        // tests depend on widths of 20 and 40.
        LoadTexts(R"(<string id="Hello">Hello</string>
                     <text id="Block"><string font="test">ab</string><string font="test">abcd</string></text>)");
    }
    std::unique_ptr<GUI::StaticText> Label(const std::string& body, const std::string& tag = "Text")
    {
        TiXmlDocument document;
        const TiXmlElement& element =
            Root(document, "<" + tag + " name=\"label\">" + body + "</" + tag + ">");
        // The cast assumes the tag makes a StaticText. The factory can return null, as it does for
        // an element without a name, and the callers check for that.
        return std::unique_ptr<GUI::StaticText>(static_cast<GUI::StaticText*>(g_WidgetFactory.Create(element)));
    }
};

TEST_F(StaticTextTest, ElementChildrenSetTextFontAlignAndPlace)
{
    struct Case {
        const char* body;
        const char* text;
        bool formatted;
        const char* font;
        int align;
    };
    // The default font is "ButtonActive". Right maps to 1, Center to 2, and Middle or no align to
    // 0. An unknown "#id" leaves the text empty. "@Block" sets only the formatted flag, while a
    // missing "@id" leaves the flag unset and is logged.
    const Case cases[] = {
        {"<text>plain</text>", "plain", false, "ButtonActive", 0},
        {"<text>#Hello</text><align>Right</align>", "Hello", false, "ButtonActive", 1},
        {"<text>#Unknown</text><align>Middle</align>", "", false, "ButtonActive", 0},
        {"<text>@Block</text><align>Center</align>", "", true, "ButtonActive", 2},
        {"<text>@Missing</text>", "", false, "ButtonActive", 0},
        {"<text/><font name=\"test\" scale=\"2\"/>", "", false, "test", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto label = Label(c.body);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_EQ(label->HasFormattedText(), c.formatted);
        EXPECT_EQ(label->GetFont(), c.font);
        EXPECT_EQ(label->GetAlign(), c.align);
    }
    EXPECT_NE(LogText().find("no formatted text resource Missing"), std::string::npos);

    const auto placed = Label(R"(<position x="100" y="150"/>)");
    // The file's y counts from the top of a 600-high screen: 600 − 150 = 450.
    EXPECT_EQ(placed->GetPosition(), (GamePoint{100, 450}));
    TiXmlDocument document;
    const auto variable = std::unique_ptr<Widget>(
        g_WidgetFactory.Create(Root(document, R"(<VariableText name="v" freeze="1"><text>x</text></VariableText>)")));
    EXPECT_NE(dynamic_cast<GUI::VariableText*>(variable.get()), nullptr);
}

TEST_F(StaticTextTest, FormattedTextIsDrawnCentredWhateverTheAlignSays)
{
    const auto label = Label(R"(<position x="400" y="300"/><text>@Block</text><align>Right</align>)");
    label->Draw();
    // One draw per line, centred on x 400 despite Right: "ab" (20 wide) starts at 390, and "abcd"
    // (40 wide) starts at 380, one 20-pixel line lower.
    ASSERT_EQ(recording->draws.size(), 2u);
    EXPECT_EQ(LowerLeft(recording->draws[0]), std::make_pair(390.0f, 280.0f));
    EXPECT_EQ(LowerLeft(recording->draws[1]), std::make_pair(380.0f, 260.0f));
    // Drawing must leave the device's vertex colour back at opaque white.
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(StaticTextTest, SetStringSwitchesBackToPlainTextAndSetTextToAResource)
{
    const auto label = Label(R"(<position x="400" y="300"/><text>@Block</text><font name="test"/>)");
    // The "#" prefix resolves a string resource and drops the formatted text. The label then draws
    // one line from its own position with the default left alignment.
    label->AcceptMessage(Message("SetString", "#Hello"));
    EXPECT_FALSE(label->HasFormattedText());
    EXPECT_EQ(label->GetText(), "Hello");
    label->Draw();
    ASSERT_EQ(recording->draws.size(), 1u);
    EXPECT_EQ(LowerLeft(recording->draws[0]), std::make_pair(400.0f, 300.0f));

    // SetText names a formatted resource without the "@" prefix. An unknown name sets nothing to
    // draw.
    label->AcceptMessage(Message("SetText", "Block"));
    EXPECT_TRUE(label->HasFormattedText());
    label->AcceptMessage(Message("SetText", "Missing"));
    recording->Forget();
    label->Draw();
    EXPECT_TRUE(recording->draws.empty()) << "a missing resource is not drawn through";

    label->AcceptMessage(Message("SetText", "Block"));
    g_GUIManager.ClearTextResources();
    label->Draw();
    EXPECT_TRUE(recording->draws.empty()) << "cleared resources leave nothing to point at";
}

TEST_F(StaticTextTest, LabelsSharingAResourceEachDrawInTheirOwnColour)
{
    const auto red = Label("<text>@Block</text>");
    const auto blue = Label("<text>@Block</text>");
    red->SetColorBytes(255, 0, 0, 255);
    blue->SetColorBytes(0, 0, 255, 128);
    red->Draw();
    blue->Draw();
    // Each label draws two lines. draws[0] is red's first line and draws[2] is blue's first line,
    // with the colour packed as alpha, red, green, blue.
    ASSERT_EQ(recording->draws.size(), 4u);
    EXPECT_EQ(recording->draws[0].vertices[0].color, 0xFFFF0000u);
    EXPECT_EQ(recording->draws[2].vertices[0].color, 0x800000FFu);
}

TEST_F(StaticTextTest, ALabelNeverTakesAClick)
{
    auto label = Label(R"(<position x="0" y="600"/>)");
    // The label's rectangle covers the whole 800 × 600 screen, so the point is inside it and is
    // still refused.
    label->SetRect(0, 0, 800, 600);
    EXPECT_FALSE(label->MouseDown(GamePoint{10, 10}));
    EXPECT_FALSE(label->IsPressed());
}

TEST_F(StaticTextTest, OddElementsGiveALabelThatDrawsHarmlessly)
{
    // Bare "@" and "#", unparsable or absent coordinates, a NaN scale, an empty font name, a
    // nested element and invalid UTF-8 bytes. Each must still build a label that survives drawing
    // and both messages.
    const char* bodies[] = {
        "<text>@</text>", "<text>#</text>", "<position/><position x=\"zz\" y=\"-99999999999\"/>",
        "<font scale=\"nan\" name=\"\"/><text>x</text>", "<align/><text><b>nested</b></text>",
        "<text>\xFF\xFE broken utf-8</text><font name=\"test\"/>",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        const auto label = Label(body);
        ASSERT_NE(label, nullptr);
        label->Draw();
        label->AcceptMessage(Message("SetText", ""));
        label->AcceptMessage(Message("SetString", "#"));
        label->Draw();
    }
    TiXmlDocument document;
    // A widget element without a name attribute is rejected by the factory.
    EXPECT_EQ(g_WidgetFactory.Create(Root(document, "<Text><text>no name</text></Text>")), nullptr);
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(StaticTextTest, VariableTextTakesIdsFromCode)
{
    TiXmlDocument document;
    std::unique_ptr<GUI::VariableText> label(static_cast<GUI::VariableText*>(
        g_WidgetFactory.Create(Root(document, R"(<VariableText name="v"><text>@Block</text></VariableText>)"))));
    // SetTextId resolves "#" ids to plain text but does not clear the formatted flag. A bare id
    // selects a formatted resource, and "@Nothing" leaves the formatted text null.
    label->SetTextId("#Hello");
    EXPECT_EQ(label->GetText(), "Hello");
    EXPECT_TRUE(label->HasFormattedText()) << "the flag stays as it was";
    label->SetTextId("Block");
    EXPECT_NE(label->GetFormattedText(), nullptr);
    label->SetTextId("@Nothing");
    EXPECT_EQ(label->GetFormattedText(), nullptr);
    label->Draw();
}

} // namespace
} // namespace widgetstest
