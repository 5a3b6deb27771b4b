/*
 * Tests build FormattedText blocks from small XML snippets and check their lines, fonts, sizes,
 * colours, variable substitution, wrapping and drawing. Most tests are tables of cases run in a
 * loop, with SCOPED_TRACE naming the input of any case that fails. With the "test" font, sizes in
 * these cases work out to 10 pixels a character and 20 a line.
 */
#include "WidgetsFixture.h"

namespace widgetstest {
namespace {

using FormattedTextTest = WidgetsTest;

// Collects the text of every line from 0 to GetLineCount() - 1, so an empty block gives an empty
// vector.
std::vector<std::string> Lines(const FormattedText& text)
{
    std::vector<std::string> lines;
    for (int i = 0; i < text.GetLineCount(); ++i)
        lines.push_back(text.GetLineText(i));
    return lines;
}

TEST_F(FormattedTextTest, EachFormReadsItsLinesFontsAndSizes)
{
    struct Case {
        const char* xml;
        std::vector<std::string> lines;
        const char* font; // of the first line
        int width;
        int height;
    };
    // Blank lines and a trailing newline add no line, and only the first text element is read.
    // "ab\n\ncd" measures two characters at 10 = 20 wide and two lines at 20 = 40 high. An element
    // of an unknown kind gives an empty block of size 0.
    const Case cases[] = {
        {R"(<t><text font="test" text="ab\n\ncd"/></t>)", {"ab", "cd"}, "test", 20, 40},
        {"<t><text font=\"test\" text=\"ab\ncde\n\"/></t>", {"ab", "cde"}, "test", 30, 40},
        {R"(<t><text font="test" text="one"/><text text="two"/><formatedText text="x"/></t>)", {"one"}, "test", 30, 20},
        {R"(<t><formatedText font="test" text="aa bb cc" formateWidth="50"/><string>s</string></t>)",
         {"aa bb", "cc"}, "test", 45, 40},
        {R"(<t><string>first</string><string font="tall" scale="2">x</string><string/></t>)",
         {"first", "x", ""}, "text", 50, 20 + 60 + 20},
        {R"(<t height="2"><text font="test" text="ab" height="1.5" scale="0.5"/></t>)", {"ab"}, "test", 10, 30},
        {R"(<t><other/></t>)", {}, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        const FormattedText text(Root(document, c.xml));
        EXPECT_EQ(Lines(text), c.lines);
        if (!c.lines.empty()) {
            EXPECT_EQ(text.GetLines()[0]._font, c.font);
        }
        EXPECT_EQ(text.GetWidth(), c.width);
        EXPECT_EQ(text.GetHeight(), c.height);
    }
}

TEST_F(FormattedTextTest, ColourKeepsTheLowByteOfEachComponentAndOpaqueAlpha)
{
    struct Case {
        const char* color;
        Color expected;
    };
    // Each component keeps its low byte: 300 becomes 300 - 256 = 44 and -1 becomes 255. An
    // unreadable token leaves it and the components after it at 255, and alpha is always 255.
    const Case cases[] = {
        {"10 20 30", Color(10, 20, 30, 255)},
        {"300 -1 7", Color(44, 255, 7, 255)},
        {"10 x 30", Color(10, 255, 255, 255)},
        {"", Color(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        TiXmlDocument document;
        const FormattedText text(
            Root(document, std::string("<t><string font=\"test\" color=\"") + c.color + "\">a</string></t>"));
        ASSERT_EQ(text.GetLineCount(), 1);
        EXPECT_EQ(text.GetLines()[0]._color, c.expected);
    }
}

TEST_F(FormattedTextTest, VariablesReplaceTheirTokensButNotTheMeasuredWidth)
{
    // Only "score" is set, so tokens for any other name stay as written.
    g_TextVariables["score"] = "120";
    struct Case {
        const char* source;
        const char* shown;
    };
    const Case cases[] = {
        {"Pts #score# #x# #", "Pts 120 #x# #"},
        {"#score##score#", "120120"},
        {"single # sign", "single # sign"},
        {"#unknown#", "#unknown#"},
        {"#", "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TiXmlDocument document;
        FormattedText text(Root(document, std::string("<t><string font=\"test\">") + c.source + "</string></t>"));
        // The width is measured when the block is built and must not change when tokens are
        // replaced.
        const int width = text.GetWidth();
        EXPECT_EQ(text.GetLineText(0), c.source) << "a new line shows its source";
        text.SubstituteVariables();
        EXPECT_EQ(text.GetLineText(0), c.shown);
        EXPECT_EQ(text.GetWidth(), width);
    }
}

TEST_F(FormattedTextTest, TextResourcesAreFormattedTextsRefreshedWithTheVariables)
{
    // Two blocks share the id "Score"; the lookup must give the one whose first line is "Pts
    // #score#".
    LoadTexts(R"(<text id="Score"><string font="test">Pts #score#</string><string>#name#</string></text>
                 <text id="Score"><string>second</string></text>)");
    FormattedText* text = FindFormattedText("Score");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(FindFormattedText("Missing"), nullptr);
    // Setting a variable through the GUI manager refreshes the block at once, while "name",
    // written straight into the map below, needs UpdateTextVariables.
    g_GUIManager.SetTextVariable("score", 7);
    EXPECT_EQ(Lines(*text), (std::vector<std::string>{"Pts 7", "#name#"}));
    g_TextVariables["name"] = "Ada";
    UpdateTextVariables();
    EXPECT_EQ(text->GetLineText(1), "Ada");
    EXPECT_EQ(text->GetLineText(2), "") << "an index past the block gives an empty line";
    EXPECT_EQ(text->GetLineText(-1), "");
}

TEST_F(FormattedTextTest, WrappingKeepsWordsTogetherWithinTheWidth)
{
    struct Case {
        const char* text;
        int width;
        bool ignoreSpaces;
        std::vector<std::string> lines;
    };
    // At 10 pixels a character, "aa bb" is 50 wide and just fits. Leading spaces are dropped, and
    // a word wider than the width stays whole unless ignoreSpaces lets it be cut into
    // three-character pieces. Empty text and blank text both give no lines.
    const Case cases[] = {
        {"aa bb cc", 50, false, {"aa bb", "cc"}},
        {"aaaaaaa b", 30, false, {"aaaaaaa", "b"}},
        {"  aa", 50, false, {"aa"}},
        {"aa bb", 500, false, {"aa bb"}},
        {"abcdefg", 30, true, {"abc", "def", "g"}},
        {"abcdefg", 30, false, {"abcdefg"}},
        {"\xD0\xB6\xD0\xB6 \xD0\xB6\xD0\xB6 \xD0\xB6\xD0\xB6", 50, false,
         {"\xD0\xB6\xD0\xB6 \xD0\xB6\xD0\xB6", "\xD0\xB6\xD0\xB6"}},
        {"", 50, false, {}},
        {"   ", 50, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines;
        WrapTextToWidth(c.width, "test", c.text, lines, c.ignoreSpaces);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(FormattedTextTest, CuttingInsideWordsLosesNoCharacter)
{
    const std::string text = "abcdefghij klmnopqrstuvwxyz 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Widths from 0 up to 1000 are tried; at every one, the lines joined without spaces must equal
    // the text without spaces.
    for (int width : {0, 1, 10, 25, 40, 95, 1000}) {
        SCOPED_TRACE(width);
        std::vector<std::string> lines;
        WrapTextToWidth(width, "test", text, lines, true);
        std::string joined;
        for (const std::string& line : lines)
            joined += line;
        std::string letters = text;
        letters.erase(std::remove(letters.begin(), letters.end(), ' '), letters.end());
        joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
        EXPECT_EQ(joined, letters);
    }
}

TEST_F(FormattedTextTest, LinesAreDrawnDownwardFromTheTopInTheirColours)
{
    TiXmlDocument document;
    const FormattedText text(Root(document, R"(<t><string font="test" color="10 20 30">ab</string>
                                               <string font="test">abcd</string></t>)"));
    struct Case {
        int alignment;
        float firstX, secondX;
    };
    // Alignment 0 starts at x, 1 ends at x and 2 centres on x. "ab" is 20 wide, so it starts at
    // 400 - 20 = 380 when right-aligned and at 400 - 10 = 390 when centred.
    for (const Case& c : {Case{0, 400, 400}, Case{1, 380, 360}, Case{2, 390, 380}}) {
        SCOPED_TRACE(c.alignment);
        recording->Forget();
        text.Draw(400, 300, c.alignment);
        ASSERT_EQ(recording->draws.size(), 2u);
        // Lines go down from y = 300 by 20 each, so their lower-left corners sit at 280 and 260.
        EXPECT_EQ(LowerLeft(recording->draws[0]), std::make_pair(c.firstX, 280.0f));
        EXPECT_EQ(LowerLeft(recording->draws[1]), std::make_pair(c.secondX, 260.0f));
        // "10 20 30" becomes 0xFF0A141E, alpha first; a line without a colour draws white.
        EXPECT_EQ(recording->draws[0].vertices[0].color, 0xFF0A141Eu);
        EXPECT_EQ(recording->draws[1].vertices[0].color, 0xFFFFFFFFu);
        // Drawing leaves the device's vertex colour white again.
        EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    }
}

TEST_F(FormattedTextTest, RecolouringAndFadingChangeEveryLine)
{
    TiXmlDocument document;
    FormattedText text(Root(document, R"(<t><string font="test">a</string><string font="test">b</string></t>)"));
    // SetAlpha replaces the alpha given to SetColor: 0.5 * 255 = 127.5 is stored as 127.
    text.SetColor(1, 2, 3, 4);
    text.SetAlpha(0.5f);
    for (const TextLine& line : text.GetLines())
        EXPECT_EQ(line._color, Color(1, 2, 3, 127));
}

TEST_F(FormattedTextTest, BadInputGivesAnErrorLineAndAHarmlessBlock)
{
    struct Case {
        std::string xml;
        int lines;
    };
    // A 200000-character word with a 100-pixel width must still give just two lines.
    const std::string huge(200000, 'a');
    // The device reports an unknown font once per run: a new name each time.
    static int run = 0;
    const std::string missingFont = "NoSuchFont" + std::to_string(++run);
    const Case cases[] = {
        {"<t><string font=\"" + missingFont + "\">abc</string></t>", 1},
        {R"(<t><text text="abc"/></t>)", 1},
        {"<t><formatedText font=\"test\" formateWidth=\"100\" text=\"" + huge + " b\"/></t>", 2},
        {"<t><formatedText font=\"test\" formateWidth=\"-5\" ignoreSpaces=\"1\" text=\"ab\"/></t>", 3},
        {"<t><string font=\"test\" scale=\"1e30\" color=\"99999999999999999999 1 2\">\xFF\xFE\xC3</string></t>", 1},
        {R"(<t><string font="test" scale="-2">ab</string></t>)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.substr(0, 80));
        TiXmlDocument document;
        // Every bad input must still build a block with the expected number of lines and draw
        // without failing.
        const FormattedText text(Root(document, c.xml));
        EXPECT_EQ(text.GetLineCount(), c.lines);
        text.Draw(400, 300, 2);
    }
    EXPECT_NE(LogText().find(missingFont), std::string::npos);
    TiXmlDocument document;
    const FormattedText missing(Root(document, "<t><string font=\"" + missingFont + "\">abc</string></t>"));
    // A block whose font is missing measures 0 in both directions.
    EXPECT_EQ(missing.GetHeight(), 0);
    EXPECT_EQ(missing.GetWidth(), 0);
}

} // namespace
} // namespace widgetstest
