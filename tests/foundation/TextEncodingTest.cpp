/*
 * Checks the UTF-8 helpers. Decoding is lenient, one character at a time, with a string-and-index
 * form and a pointer form. Length and substring count in characters, and encoding goes up to
 * six-byte forms. The UTF-16 conversion is strict and throws utf8::exception. Code-page conversion
 * goes through iconv and replaces what it cannot map with '?'. Case mapping uses a fixed table.
 */
#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <random>

namespace {

TEST(TextEncodingTest, NextCharDecodesLeniently)
{
    struct Case {
        std::string bytes;
        std::uint32_t expected;
        std::size_t advance;
    };
    // A byte that cannot start a character decodes as 0 and moves on by one. A sequence cut short
    // by the end gives U+FFFD and moves on only over the bytes present. Continuation bytes are not
    // checked, so "\xC3" followed by "A" combines to 0xC0 | 0x01 = 0xC1.
    const Case cases[] = {
        {"A", 0x41, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\x80", 0, 1},                 // stray continuation byte
        {"\xFF", 0, 1},                 // no lead byte
        {std::string("\xC0\x80", 2), 0, 2}, // overlong forms are accepted
        {"\xC3" "A", 0xC1, 2},          // continuation bytes are not checked
        {"\xE2\x82", 0xFFFD, 2},        // cut short by the end
        {"\xF0", 0xFFFD, 1},
    };
    for (const Case& c : cases) {
        std::size_t position = 0;
        EXPECT_EQ(Utf8NextChar(c.bytes, position), c.expected) << testing::PrintToString(c.bytes);
        EXPECT_EQ(position, c.advance) << testing::PrintToString(c.bytes);
        // The pointer form must give the same character and move the cursor by the same amount.
        const char* cursor = c.bytes.data();
        EXPECT_EQ(Utf8NextChar(cursor, c.bytes.data() + c.bytes.size()), c.expected);
        EXPECT_EQ(std::size_t(cursor - c.bytes.data()), c.advance);
    }
}

TEST(TextEncodingTest, LengthCountsEveryStepAsOneCharacter)
{
    EXPECT_EQ(Utf8Length(""), 0);
    // Each decoding step counts as one character, so a stray continuation byte or a cut-short
    // sequence is counted too.
    EXPECT_EQ(Utf8Length("\x41\xC3\xA9\x80"), 3);
    EXPECT_EQ(Utf8Length("\xD0\x9E\xD1\x80"), 2);
    EXPECT_EQ(Utf8Length("ab\xE2\x82"), 3);
}

TEST(TextEncodingTest, SubstrWorksInCharacters)
{
    const std::string text = "\xC3\xA4" "bc"; // "äbc"
    struct Case {
        int start, count;
        std::string expected;
    };
    // On the three-character text, a start at or past the length returns the whole text unchanged.
    // A negative start is read from the first character, and a negative count gives an empty
    // string.
    const Case cases[] = {
        {1, 5, "bc"}, {3, 1, text}, {7, 2, text}, {0, 0, ""}, {0, 1, "\xC3\xA4"}, {1, 1, "b"}, {0, 3, text},
        {-2, 1, "\xC3\xA4"}, {1, -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Substr(text, c.start, c.count), c.expected) << c.start << ' ' << c.count;
    // A count reaching INT_MAX is clamped to the text's end.
    EXPECT_EQ(Utf8Substr("abc", 1, 2147483647), "bc");
}

TEST(TextEncodingTest, CodePointToUtf8UsesUpToSixBytes)
{
    EXPECT_EQ(CodePointToUtf8(0x41), "A");
    EXPECT_EQ(CodePointToUtf8(0xE9), "\xC3\xA9");
    EXPECT_EQ(CodePointToUtf8(0x7FF), "\xDF\xBF");
    EXPECT_EQ(CodePointToUtf8(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(CodePointToUtf8(0x1F600), "\xF0\x9F\x98\x80");
    // Code points from 0x200000 use the five-byte form, and 0x7FFFFFFF uses six bytes.
    EXPECT_EQ(CodePointToUtf8(0x200000), "\xF8\x88\x80\x80\x80");
    EXPECT_EQ(CodePointToUtf8(0x7FFFFFFF), "\xFD\xBF\xBF\xBF\xBF\xBF");
}

TEST(TextEncodingTest, WideConversionIsStrict)
{
    // U+1F600 becomes the surrogate pair 0xD83D, 0xDE00.
    EXPECT_EQ(Utf8ToWide("a\xC3\xA9\xF0\x9F\x98\x80"), (std::u16string{u'a', 0xE9, 0xD83D, 0xDE00}));
    EXPECT_THROW(Utf8ToWide("a\x80"), utf8::exception);
    EXPECT_THROW(Utf8ToWide("\xE2\x82"), utf8::exception);
    EXPECT_THROW(Utf8ToWide("\xED\xA0\x80"), utf8::exception); // a surrogate
}

TEST(TextEncodingTest, CodePagesGoThroughIconv)
{
    // "Орвант" in CP1251.
    EXPECT_EQ(Utf8ToCodePage("\xD0\x9E\xD1\x80\xD0\xB2\xD0\xB0\xD0\xBD\xD1\x82", 1251), "\xCE\xF0\xE2\xE0\xED\xF2");
    EXPECT_EQ(Utf8ToCodePage("caf\xC3\xA9", 1252), "caf\xE9");
    // Code page 65001 passes UTF-8 through unchanged.
    EXPECT_EQ(Utf8ToCodePage("caf\xC3\xA9", 65001), "caf\xC3\xA9");
    // What the code page cannot show becomes '?', surrogate pairs included.
    EXPECT_EQ(Utf8ToCodePage("a\xE2\x82\xAC" "b\xF0\x9F\x98\x80" "c", 1251), "a\x88" "b?c");
    EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD", 1252), "?");
    // An unknown code page gives an empty string.
    EXPECT_EQ(WideToCodePage(u"x", 99999), "");
    // Invalid UTF-8 never escapes as an exception.
    EXPECT_EQ(Utf8ToCodePage("a\x80z", 1252), "a?z");
    EXPECT_EQ(Utf8ToCodePage("ok\xE2\x82", 1252), "ok?");
}

TEST(TextEncodingTest, LowerCaseTableCoversItsLettersOnly)
{
    struct Case {
        std::string upper, lower;
    };
    const Case cases[] = {
        {"ABCXYZ", "abcxyz"},
        {"\xC3\x80\xC3\x9E", "\xC3\xA0\xC3\xBE"},                 // À Þ
        {"\xC3\x91\xC3\x97", "\xC3\x91\xC3\x97"},                 // Ñ and × stay
        {"\xC5\xB8", "\xC3\xBF"},                                 // Ÿ -> ÿ
        {"\xE1\xBA\x9E", "\xC3\x9F"},                             // capital sharp s -> ß
        {"\xD0\x94\xD0\xAF", "\xD0\xB4\xD1\x8F"},                 // Д Я
        {"\xD0\x81\xD0\x8F", "\xD1\x91\xD1\x9F"},                 // Ё Џ
        {"\xD0\x80\xD0\x83", "\xD0\x80\xD0\x83"},                 // Ѐ Ѓ are absent
        {"\xD2\x90", "\xD2\x91"},                                 // Ґ
        {"\xC5\x81\xC5\xBB\xC4\x84", "\xC5\x82\xC5\xBC\xC4\x85"}, // Ł Ż Ą
        {"\xC4\xB0", "\xC4\xB1"},                                 // İ -> ı
        {"\xC4\x8E", "\xC4\x8F"},                                 // Ď
        {"\xC4\x88", "\xC4\x88"},                                 // Ĉ is not in the table
        {"DATA/\xC3\x80.PNG", "data/\xC3\xA0.png"},
        {std::string("\xC1\x81", 2), std::string("\xC1\x81", 2)}, // an overlong 'A' is no 'A'
        {"A\x80Z\xE2", "a\x80z\xE2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToLower(c.upper), c.lower) << testing::PrintToString(c.upper);
    }
    // Utf8ToUpper uses the same table the other way round.
    EXPECT_EQ(Utf8ToUpper("\xC3\xA0\xD0\xB4\xC4\xB1z"), "\xC3\x80\xD0\x94\xC4\xB0Z");
    EXPECT_EQ(Utf8ToUpper("\xC3\x9F"), "\xE1\xBA\x9E");
}

TEST(TextEncodingTest, LowerCaseTableHoldsExactly142Pairs)
{
    // Every code point below 0x2000, apart from the surrogates, is encoded and lowercased. Each
    // one that changes must come back unchanged through Utf8ToUpper.
    int pairs = 0;
    for (std::uint32_t c = 1; c < 0x2000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string one = CodePointToUtf8(c);
        if (Utf8ToLower(one) != one) {
            ++pairs;
            EXPECT_EQ(Utf8ToUpper(Utf8ToLower(one)), one) << std::hex << c;
        }
    }
    EXPECT_EQ(pairs, 142);
}

TEST(TextEncodingTest, ArbitraryBytesAreSteppedWithinTheText)
{
    // Heap copies of exact size, so a sanitizer sees any read past the end.
    std::mt19937 random(99);
    for (int round = 0; round < 2000; ++round) {
        // Texts of 0 to 11 bytes, all at 0x80 or above, exercise the multi-byte and invalid paths.
        std::string bytes(random() % 12, '\0');
        for (char& c : bytes)
            c = char(0x80 + random() % 0x80);
        int length = Utf8Length(bytes);
        EXPECT_LE(std::size_t(length), bytes.size());
        EXPECT_LE(Utf8Substr(bytes, 1, 2).size(), bytes.size());
        Utf8ToLower(bytes);
        Utf8ToCodePage(bytes, 1251);
        const char* cursor = bytes.data();
        const char* end = bytes.data() + bytes.size();
        while (cursor < end)
            Utf8NextChar(cursor, end);
        // Stepping must end exactly at the end, never past it.
        EXPECT_EQ(cursor, end);
    }
}

} // namespace

TEST(TextEncodingTest, SequenceLengthFromTheLeadByte)
{
    const struct {
        unsigned char lead;
        std::size_t length;
    } cases[] = {{'A', 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC3, 2}, {0xE2, 3}, {0xF0, 4}, {0xF8, 0}, {0xFF, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8SequenceLength(c.lead), c.length) << int(c.lead);
}
