/*
 * Tests the attribute readers over TinyXML elements and the text helpers beside them. The ReadXml*
 * readers and ReadAttributeFloat return whether the attribute exists and write the target only
 * when its text holds a number. ParseInt, ParseFloat, ParseBool and TryParseFloat convert text
 * directly. Further tests cover LoadXmlFile's name matching and error reporting, refusal of
 * documents cut inside a UTF-8 character, number-to-text conversion, and the split and trim
 * helpers. The fixture keeps one element alive and replaces it on each call.
 */
#include "foundation/XmlReaders.h"

#include "foundation/TempFolder.h"
#include "foundation/XmlParse.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <clocale>
#include <cmath>

namespace {

// One element with the given attribute text; the element lives as long as the fixture.
class XmlReadersTest : public ::testing::Test {
protected:
    // Each call replaces _element, so the pointer from an earlier call is freed. Every test uses a
    // pointer before it asks for the next one. A null value leaves the attribute absent.
    TiXmlElement* Element(const char* value)
    {
        _element = std::make_unique<TiXmlElement>("e");
        if (value)
            _element->SetAttribute("v", value);
        return _element.get();
    }
    std::unique_ptr<TiXmlElement> _element;
};

TEST_F(XmlReadersTest, ReadXmlIntFollowsDecimalConversion)
{
    struct Case {
        const char* text;
        int expected;
    };
    // Leading white space and one sign are accepted, then decimal digits up to the first other
    // character: "25.9" gives 25, "12px" gives 12, and "0x10" stops at 'x' and gives 0. Values out
    // of range saturate: "99999999999" gives 2147483647. The minimum is written as -2147483647 - 1
    // because the literal 2147483648 does not fit an int.
    const Case cases[] = {{"25.9", 25},   {"+3", 3},           {"12px", 12},         {"0x10", 0},
                          {" -7", -7},    {"\t42", 42},        {"-0", 0},            {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1},    {"99999999999", 2147483647}};
    for (const Case& c : cases) {
        // Starting at -1 makes a reader that never wrote fail every case.
        int value = -1;
        EXPECT_TRUE(ReadXmlInt(Element(c.text), "v", &value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST_F(XmlReadersTest, NumberlessTextIsPresentButKeepsTheDefault)
{
    // None of these texts holds a digit. The readers still return true because the attribute
    // exists, but they leave i and f as they were, while Parse* give 0.
    for (const char* text : {"", "abc", "-", " ", "+x"}) {
        int i = 77;
        float f = 7.5f;
        EXPECT_TRUE(ReadXmlInt(Element(text), "v", &i)) << text;
        EXPECT_TRUE(ReadAttributeFloat(Element(text), "v", &f)) << text;
        EXPECT_EQ(i, 77) << text;
        EXPECT_EQ(f, 7.5f) << text;
        EXPECT_EQ(ParseInt(text), 0) << text;
        EXPECT_EQ(ParseFloat(text), 0.0f) << text;
    }
}

TEST_F(XmlReadersTest, ReadAttributeFloatFollowsFloatConversion)
{
    struct Case {
        const char* text;
        float expected;
    };
    // The comma stops the number, so "1,5" gives 1. "3." and "+.5" are accepted without digits on
    // one side of the point.
    const Case cases[] = {{"1.5", 1.5f}, {"1,5", 1.0f}, {" -2.25", -2.25f}, {"+.5", 0.5f},
                          {"1e3", 1000.0f}, {"3.", 3.0f}, {"7px", 7.0f}, {"0.1", 0.1f}};
    for (const Case& c : cases) {
        float value = -1.0f;
        EXPECT_TRUE(ReadAttributeFloat(Element(c.text), "v", &value)) << c.text;
        // The comparison is exact because both sides are the float nearest the same decimal text,
        // for example "0.1" and 0.1f.
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST_F(XmlReadersTest, FloatsAreDigitsOnly)
{
    // Only decimal digits with a point and an exponent make a number: no hexadecimal, infinity or NaN
    // reaches the game from a file, and a value too large for a float stays the largest one.
    struct Case {
        const char* text;
        bool number;
        float expected;
    };
    // "0x10" reads only the "0". In "1e" and "2e+" an exponent without digits is dropped and the
    // mantissa is kept. "." has no digit and is no number. An overflow gives the largest float,
    // and an underflow gives 0.
    const Case cases[] = {
        {"0x10", true, 0.0f},   {"inf", false, 0.0f},         {"-infinity", false, 0.0f},
        {"nan", false, 0.0f},   {"1e", true, 1.0f},           {"2e+", true, 2.0f},
        {"3E-1x", true, 0.3f},  {".", false, 0.0f},           {"-.5e1", true, -5.0f},
        {"1e999", true, 3.40282347e38f}, {"-1e999", true, -3.40282347e38f}, {"1e-999", true, 0.0f},
    };
    for (const Case& c : cases) {
        float value = -1.0f;
        EXPECT_TRUE(ReadAttributeFloat(Element(c.text), "v", &value)) << c.text;
        // For a non-number the target keeps -1 even though ReadAttributeFloat returns true. Only
        // TryParseFloat's result separates the two cases.
        EXPECT_EQ(value, c.number ? c.expected : -1.0f) << c.text;
        float parsed = -1.0f;
        EXPECT_EQ(TryParseFloat(c.text, parsed), c.number) << c.text;
    }
}

TEST_F(XmlReadersTest, FloatsIgnoreTheUserLocale)
{
    // A locale with a decimal comma must not change how files are read.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because later setlocale calls may overwrite the string returned for the
    // query.
    std::string saved = previous ? previous : "C";
    // If neither comma locale exists, the checks still run under the current locale and the test
    // is then reported as skipped.
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(ParseFloat("1.5"), 1.5f);
    EXPECT_EQ(ParseFloat("1,5"), 1.0f);
    // The locale is restored before the skip, so later tests run under the original locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

TEST_F(XmlReadersTest, OnlyTrueAndOneAreTrue)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // Only the exact texts "true" and "1" are true. Case variants, padding, "01" and the empty
    // text are all false.
    const Case cases[] = {{"true", true}, {"1", true},    {"TRUE", false}, {"True", false}, {"yes", false},
                          {"01", false},  {" 1", false},  {"", false},     {"1 ", false},   {"false", false}};
    for (const Case& c : cases) {
        // Each target starts at the opposite value, so every case shows that the reader wrote it.
        bool value = !c.expected;
        EXPECT_TRUE(ReadXmlBool(Element(c.text), "v", &value)) << c.text;
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
        EXPECT_EQ(ParseBool(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(XmlReadersTest, AbsentAttributeLeavesEveryTargetUntouched)
{
    const TiXmlElement* e = Element(nullptr);
    int i = 5;
    bool b = true;
    std::string s = "keep";
    float f = 2.5f;
    // With the attribute absent, every reader returns false and leaves its target alone.
    EXPECT_FALSE(ReadXmlInt(e, "v", &i));
    EXPECT_FALSE(ReadXmlBool(e, "v", &b));
    EXPECT_FALSE(ReadXmlString(e, "v", &s));
    EXPECT_FALSE(ReadAttributeFloat(e, "v", &f));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(f, 2.5f);
    // Names are case-sensitive.
    EXPECT_FALSE(ReadXmlString(Element("x"), "V", &s));
}

TEST_F(XmlReadersTest, ReadXmlStringGivesTheDecodedText)
{
    TiXmlDocument doc;
    // The entity is decoded, an empty attribute counts as present, and the UTF-8 bytes of "é" pass
    // through unchanged.
    doc.Parse("<e a=\"x &amp; y\" empty=\"\" u=\"\xC3\xA9\"/>");
    std::string s = "default";
    ASSERT_TRUE(ReadXmlString(doc.RootElement(), "a", &s));
    EXPECT_EQ(s, "x & y");
    ASSERT_TRUE(ReadXmlString(doc.RootElement(), "empty", &s));
    EXPECT_EQ(s, "");
    ASSERT_TRUE(ReadXmlString(doc.RootElement(), "u", &s));
    EXPECT_EQ(s, "\xC3\xA9");
}

TEST_F(XmlReadersTest, MissingElementHasNoAttributes)
{
    int i = 3;
    std::string s = "keep";
    // A null element behaves as one with no attributes.
    EXPECT_FALSE(ReadXmlInt(nullptr, "v", &i));
    EXPECT_FALSE(ReadXmlString(nullptr, "v", &s));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(s, "keep");
}

TEST(XmlFileTest, LoadsWithTheGameFileNameRules)
{
    TempFolder dir;
    // The file on disk has upper-case letters, but it is asked for in lower case with a backslash
    // and still loads.
    dir.Write("Gui/Layers.XML", "<Layers count=\"2\"/>");
    dir.Write("bad.xml", "<Layers><unclosed></Layers>");
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlFile(document, dir / "gui\\layers.xml"));
    int count = 0;
    EXPECT_TRUE(ReadXmlInt(document.RootElement(), "count", &count));
    EXPECT_EQ(count, 2);
    TiXmlDocument bad;
    EXPECT_FALSE(LoadXmlFile(bad, dir / "bad.xml"));
    // A failed load leaves the document's Error set, so the cause can be read afterwards.
    EXPECT_TRUE(bad.Error());
    TiXmlDocument missing;
    EXPECT_FALSE(LoadXmlFile(missing, dir / "missing.xml"));
}

// A UTF-8 document that ends inside a multi-byte character once made TinyXML read past its buffer; the
// suite runs these cases under valgrind too (XmlCutTailUnderValgrind), which sees the read.
TEST(XmlCutTailTest, DocumentsEndingInsideACharacterAreRefused)
{
    // Each text ends in the middle of a UTF-8 sequence: after a byte-order mark, after an XML
    // declaration, in element text, in an attribute value and in a comment.
    const std::string cases[] = {
        std::string("\xEF\xBB\xBF<a>\xF0", 7),  // byte-order mark, element text cut after a lead byte
        std::string("\xEF\xBB\xBF<a>x\xF0\x9F", 9),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x\xF0",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b=\"\xE2\x82",
        std::string("\xEF\xBB\xBF<a><!--\xF4", 11),
    };
    TempFolder dir;
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        TiXmlDocument parsed;
        // All three entry points must refuse the text: parsing from memory, loading a file and
        // loading the whole file.
        EXPECT_FALSE(ParseXmlText(parsed, text));
        EXPECT_TRUE(parsed.Error());
        dir.Write("cut.xml", text);
        TiXmlDocument loaded;
        EXPECT_FALSE(LoadXmlFile(loaded, dir / "cut.xml"));
        EXPECT_TRUE(loaded.Error());
        TiXmlDocument whole;
        EXPECT_FALSE(LoadXmlWholeFile(whole, dir / "cut.xml"));
        EXPECT_TRUE(whole.Error());
    }
}

TEST(XmlCutTailTest, WholeFilesReadAsTheyDidBefore)
{
    TempFolder dir;
    // The file holds a byte-order mark, a CRLF, a lone CR and a two-byte character.
    dir.Write("lines.xml", "\xEF\xBB\xBF<a t=\"\xC3\xA9\">one\r\ntwo\rthree</a>\r\n");
    dir.Write("empty.xml", "");
    TiXmlDocument document;
    // Kept white space shows the line ends.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    // The setting is global, so it is restored before the ASSERT. ASSERT returns early on failure
    // and would otherwise leave white space kept for every later test.
    TiXmlBase::SetCondenseWhiteSpace(false);
    const bool loaded = LoadXmlFile(document, dir / "lines.xml");
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(document.RootElement()->Attribute("t"), "\xC3\xA9");
    // Both CRLF and a lone CR come back as "\n".
    EXPECT_STREQ(document.RootElement()->GetText(), "one\ntwo\nthree");
    // A second load replaces the first document instead of adding to it.
    ASSERT_TRUE(LoadXmlFile(document, dir / "lines.xml"));
    // The root has no sibling element, which shows the second load did not append to the first.
    EXPECT_EQ(document.FirstChildElement()->NextSiblingElement(), nullptr);
    TiXmlDocument empty;
    // An empty file fails with the document-empty error rather than loading as nothing.
    EXPECT_FALSE(LoadXmlFile(empty, dir / "empty.xml"));
    EXPECT_EQ(empty.ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
}

TEST(NumberTextTest, IntToStringIsPlainDecimal)
{
    EXPECT_EQ(IntToString(-40), "-40");
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(1234567), "1234567");
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(FloatToString(1.5f), "1.5");
    // FloatToString keeps enough digits for 0.1f to come back as the same float.
    EXPECT_EQ(ParseFloat(FloatToString(0.1f)), 0.1f);
}

TEST(SplitTest, SplitStringKeepsInnerAndLeadingEmptyPieces)
{
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        char delimiter;
        List expected;
    };
    // Without trimming, inner and leading empty pieces are kept and one trailing empty piece is
    // dropped: "a,b," gives a and b, "," gives one empty piece, and "" gives none.
    const Case cases[] = {
        {"a,,b", ',', {"a", "", "b"}}, {",a", ',', {"", "a"}},   {"a,b,", ',', {"a", "b"}}, {",", ',', {""}},
        {"", ',', {}},                 {"", ' ', {}},            {"a  b", ' ', {"a", "", "b"}},
        {"a ", ' ', {"a"}},            {"abc", ';', {"abc"}},    {"x/y/z", '/', {"x", "y", "z"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.text, c.delimiter, false), c.expected) << '"' << c.text << '"';
    // With trimming on, spaces around each piece are removed: " a , b " gives "a" and "b".
    EXPECT_EQ(SplitString(" a , b ", ',', true), (List{"a", "b"}));
}

TEST(SplitTest, SplitStringAnyOfDropsSeparatorRunsButNotOneTrailingSeparator)
{
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* separators;
        List expected;
    };
    // Leading separators and runs inside the text give no pieces. One trailing separator leaves a
    // final empty piece, but two give none: "a,b," ends with "" while "a,b,," does not. An empty
    // separator set keeps the whole text.
    const Case cases[] = {
        {" a  b ", " ", {"a", "b", ""}},
        {" a  b  ", " ", {"a", "b"}},
        {"   ", " ", {}},
        {"", " ", {}},
        {"a,b,", ",", {"a", "b", ""}},
        {"a,b,,", ",", {"a", "b"}},
        {"Play(idle, 3)", " /\t:,()", {"Play", "idle", "3", ""}},
        {"line1\nline2", "\n", {"line1", "line2"}},
        {"whole text", "", {"whole text"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        List pieces;
        SplitStringAnyOf(c.text, pieces, c.separators);
        EXPECT_EQ(pieces, c.expected) << '"' << c.text << '"';
    }
    // SplitStringAnyOf appends to the list, so entries already in it stay in front.
    List kept{"first"};
    SplitStringAnyOf("x y", kept, " ");
    EXPECT_EQ(kept, (List{"first", "x", "y"}));
}

TEST(SplitTest, TrimCharRemovesBothEnds)
{
    // Only the given character is removed, and only from the ends. A text made only of it becomes
    // empty.
    EXPECT_EQ(TrimChar("  a b  ", ' '), "a b");
    EXPECT_EQ(TrimChar("xxaxx", 'x'), "a");
    EXPECT_EQ(TrimChar("    ", ' '), "");
    EXPECT_EQ(TrimChar("", ' '), "");
}

} // namespace
