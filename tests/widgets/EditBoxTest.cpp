/*
 * Tests the edit box, which is fed code points through "CharInput" messages as the window's
 * character stream would send them. The tests cover which characters are kept, given the length
 * limit, the allowed character set, what the font can draw and whether a number is a valid
 * character at all. They also cover backspace, enter and clear, the pixel width limit, the pulsing
 * cursor's controller and its position, and typing through the layer on top of the screen. The
 * fixed font measures 10 pixels per letter and 16 per line.
 */
#include "ButtonFixture.h"

#include "foundation/TextEncoding.h"
#include "widgets/EditBox.h"

namespace {

using buttontest::ButtonTest;
using GUI::EditBox;

// Backspace and Enter arrive as the control codes 8 and 13 in the same CharInput stream.
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
// A field whose font is not loaded: only the character rules decide what it takes.
constexpr const char* kNoFont = R"(<font name="unloaded"/>)";

class EditBoxTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        AddFixedFont();
    }

    // Types the UTF-8 text as code points, as the window's character stream does.
    static void Type(EditBox& box, const std::string& text)
    {
        std::size_t at = 0;
        while (at < text.size())
            box.AcceptMessage(Message("CharInput", int(Utf8NextChar(text, at))));
    }
};

TEST_F(EditBoxTest, TypingKeepsAllowedCharactersWithinTheLimit)
{
    const struct {
        const char* attributes;
        const char* typed;
        const char* kept;
    } cases[] = {
        {R"(limit="3")", "abcd", "abc"},
        {R"(limit="3")", "жыz", "жыz"},
        {R"(limit="3")", "жыzq", "жыz"},
        {"", "Name 1-2_3.x", "Name123x"},
        {"", "a\u00E9\u00BD\u0080b", "a\u00E9b"},
        {"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
        {R"(limit="0")", "a", ""},
    };
    for (const auto& c : cases) {
        auto box = Make<EditBox>(std::string(R"(<EditBox name="Name" )") + c.attributes + ">" + kNoFont + "</EditBox>");
        ASSERT_NE(box, nullptr);
        Type(*box, c.typed);
        EXPECT_EQ(box->GetInput(), c.kept) << c.typed;
        EXPECT_EQ(box->QueryState(Message("Text")).getData(), c.kept);
        EXPECT_EQ(box->QueryState(Message("Text")).getPublisher(), "Name");
    }
}

TEST_F(EditBoxTest, LettersTheFontCannotDrawAreRefused)
{
    // "fixed" draws '0' to 'z' only: an accented letter or an emoji would show as nothing in the name.
    const struct {
        const char* font;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"fixed", "a\u00E9\U0001F600b", "ab"},
        {"fixed", "Name7", "Name7"},
        // A font that is not loaded decides nothing: the character rules alone apply.
        {"unloaded", "a\u00E9b", "a\u00E9b"},
    };
    for (const auto& c : cases) {
        auto box = Make<EditBox>(std::string(R"(<EditBox name="Name"><font name=")") + c.font + R"("/></EditBox>)");
        Type(*box, c.typed);
        EXPECT_EQ(box->GetInput(), c.kept) << c.font << " " << c.typed;
    }
}

TEST_F(EditBoxTest, NumbersThatAreNoCharacterAreIgnored)
{
    // A script may send any integer as "CharInput"; the text must stay valid UTF-8 for the profile.
    auto box = Make<EditBox>(std::string(R"(<EditBox name="Name">)") + kNoFont + "</EditBox>");
    // Surrogates, values above 0x10FFFF and negative numbers are dropped; 'a' and U+10FFFF are
    // kept.
    for (const int n : {0xD800, 0xDFFF, 0x110000, 0x7FFFFFFF, -1, int('a'), 0x10FFFF})
        box->AcceptMessage(Message("CharInput", n));
    // U+10FFFF is stored as its four UTF-8 bytes, so the text is 5 bytes but 2 characters.
    EXPECT_EQ(box->GetInput(), "a\xF4\x8F\xBF\xBF");
    EXPECT_EQ(Utf8Length(box->GetInput()), 2);
}

TEST_F(EditBoxTest, BackspaceEnterAndClear)
{
    auto box = Make<EditBox>(std::string(R"(<EditBox name="Name">)") + kNoFont + "</EditBox>");
    // Backspace on an empty box does nothing.
    box->AcceptMessage(Message("CharInput", kBackspace));
    EXPECT_EQ(box->GetInput(), "");
    box->AcceptMessage(Message("CharInput", kEnter));
    // Enter posts "Ok/press" without taking the text or appending anything.
    EXPECT_EQ(Posted(), std::vector<std::string>{"Ok/press"}) << "even when empty";
    Type(*box, "abж");
    box->AcceptMessage(Message("CharInput", kBackspace));
    EXPECT_EQ(box->GetInput(), "ab") << "the whole two-byte letter goes";
    box->AcceptMessage(Message("CharInput", kEnter));
    EXPECT_EQ(Posted(), std::vector<std::string>{"Ok/press"});
    EXPECT_EQ(box->GetInput(), "ab");
    box->AcceptMessage(Message("Clear"));
    EXPECT_EQ(box->QueryState(Message("Text")).getData(), "");
    EXPECT_EQ(box->QueryState(Message("Other")).getPublisher(), "");
}

TEST_F(EditBoxTest, WidthLimitIsCheckedBeforeAppending)
{
    // "ab" is 20 pixels wide, under the 25-pixel limit, so "c" is still appended; "abc" is 30
    // pixels, so "d" is refused.
    auto box = Make<EditBox>(R"(<EditBox name="Name"><font name="fixed"/><maxWidth pixels="25"/></EditBox>)");
    Type(*box, "abcd");
    EXPECT_EQ(box->GetInput(), "abc") << "one character past the width";
}

TEST_F(EditBoxTest, CursorPulsesAfterTheTextAndGoesWithTheBox)
{
    auto box = Make<EditBox>(
        R"(<EditBox name="Name"><position x="100" y="500"/><font name="fixed"/></EditBox>)");
    Type(*box, "ab");
    // The cursor pulse is a controller; AcceptIfDirty lets the manager take it on, so exactly one
    // is then active.
    g_ControllerManager.AcceptIfDirty();
    ASSERT_EQ(g_ControllerManager.ActiveCount(), 1u);
    std::vector<int> alphas;
    for (int i = 0; i < 6; ++i) {
        // Quarter-second steps of 0.125 s reach 0.5 s at the fourth sample, where the alpha
        // bottoms out at 0.
        g_ControllerManager.Update(0.125f);
        alphas.push_back(box->GetCursorAlpha());
    }
    // Falling from 255 over half a second, then rising again.
    EXPECT_GT(alphas[0], alphas[1]);
    EXPECT_GT(alphas[1], alphas[2]);
    EXPECT_EQ(alphas[3], 0);
    EXPECT_LT(alphas[4], alphas[5]);

    recording->Forget();
    box->Draw();
    const std::vector<buttontest::Quad> quads = Quads();
    ASSERT_FALSE(quads.empty());
    const buttontest::Quad& cursor = quads.back();
    EXPECT_EQ(cursor.texture, nullptr);
    // The two letters end at 100 + 20 = 120, and the 4-pixel-wide cursor starts 2 pixels after
    // them, at 122; its height is the 16-pixel line.
    EXPECT_FLOAT_EQ(cursor.x0, 122.0f);
    EXPECT_FLOAT_EQ(cursor.x1, 126.0f);
    EXPECT_FLOAT_EQ(cursor.y0, 100.0f);
    EXPECT_FLOAT_EQ(cursor.y1, 116.0f);
    // The cursor quad's alpha byte is the pulse's current alpha.
    EXPECT_EQ(int(cursor.color >> 24), box->GetCursorAlpha());

    // Destroying the box also retires its pulse controller on the next update.
    box.reset();
    g_ControllerManager.Update(0.1f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u) << "the pulse dies with its box";
}

TEST_F(EditBoxTest, TypedThroughTheTopLayer)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="Enter"><Controls><EditBox name="PlayerName" limit="5"/></Controls></Layer></GUI>)",
                             "Enter");
    ASSERT_NE(layer, nullptr);
    g_Screen.pushLayer(layer);
    // The characters reach the box through the layer on top of the screen; space and '!' are
    // refused and Enter appends nothing, leaving "Bob" within the limit of 5.
    for (const int c : {int('B'), int('o'), int('b'), int(' '), int('!'), kEnter})
        InputBroadcastCharInput(c);
    EXPECT_EQ(layer->getWidget("PlayerName")->QueryState(Message("Text")).getData(), "Bob");
}

} // namespace
