// Both parsers recurse once per nested element: a document nested deeper than kMaxXmlNesting is refused at
// each parse point (ParseXmlText for TinyXML, Xml::Parse for RapidXml) before the parser sees it, and
// nothing that hides tags from a parser changes the count.
#include "foundation/XmlParse.h"
#include "render/ResourceFile.h"
#include "render/XmlNodes.h"
#include "support/LogFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kBound = kMaxXmlNesting;

std::string Repeat(const std::string& piece, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

// `levels` elements inside one another, each opened by `open` and closed by "</a>", with `inner` in the deepest.
// An `open` that hides a "</a>" from a parser makes the parser see them all nested.
std::string Nested(int levels, const std::string& open = "<a>", const std::string& inner = "")
{
    return Repeat(open, levels) + inner + Repeat("</a>", levels);
}

enum class Outcome { Parses, TooDeep, Malformed };

const char* Name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Parses:
        return "parses";
    case Outcome::TooDeep:
        return "too deep";
    case Outcome::Malformed:
        return "malformed";
    }
    return "?";
}

Outcome TinyXml(const std::string& text)
{
    TiXmlDocument document;
    if (ParseXmlText(document, text))
        return Outcome::Parses;
    // Every text of the table is well formed for TinyXML up to its depth.
    return document.ErrorId() == TiXmlBase::TIXML_ERROR_PARSING_ELEMENT ? Outcome::TooDeep : Outcome::Malformed;
}

Outcome RapidXml(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    Xml::Document document;
    std::string error;
    if (Xml::Parse(document, buffer.data(), error))
        return Outcome::Parses;
    return error == "elements nested deeper than " + std::to_string(kBound) ? Outcome::TooDeep : Outcome::Malformed;
}

TEST(XmlNesting, DocumentsNestedPastTheBoundAreRefusedByBothParsersWhateverHidesTheirTags)
{
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    struct Case {
        const char* name;
        std::string text;
        Outcome tinyXml, rapidXml;
    };
    const Case cases[] = {
        {"at the bound", Nested(kBound), Outcome::Parses, Outcome::Parses},
        {"one past it", Nested(kBound + 1), Outcome::TooDeep, Outcome::TooDeep},
        {"an empty element one past it", Nested(kBound, "<a>", "<b/>"), Outcome::TooDeep, Outcome::TooDeep},
        {"with attributes and text, at the bound", Nested(kBound, "<a x=\"1\" y='2'> t "), Outcome::Parses,
         Outcome::Parses},
        {"siblings do not add up", "<r>" + Repeat("<a><b/></a>", 3 * kBound) + "</r>", Outcome::Parses,
         Outcome::Parses},
        {"a deep document cut short", Repeat("<a>", 4 * kBound), Outcome::TooDeep, Outcome::TooDeep},
        // What looks like tags inside comments, CDATA, declarations, processing instructions and quoted
        // values is no tag: neither opens that would refuse a good file nor closes that would let a deep one in.
        {"opens in comments", "<r>" + Repeat("<!-- <a> -->", 2 * kBound) + "</r>", Outcome::Parses,
         Outcome::Parses},
        {"closes in comments", Nested(kBound + 1, "<a><!-- </a> -->"), Outcome::TooDeep, Outcome::TooDeep},
        {"opens in CDATA", "<r>" + Repeat("<![CDATA[<a>]]>", 2 * kBound) + "</r>", Outcome::Parses,
         Outcome::Parses},
        {"closes in CDATA", Nested(kBound + 1, "<a><![CDATA[</a>]]>"), Outcome::TooDeep, Outcome::TooDeep},
        {"opens in processing instructions", "<r>" + Repeat("<?pi <a>?>", 2 * kBound) + "</r>", Outcome::Parses,
         Outcome::Parses},
        {"closes in processing instructions", Nested(kBound + 1, "<a><?pi </a>?>"), Outcome::TooDeep,
         Outcome::TooDeep},
        {"opens in declarations", "<r>" + Repeat("<?xml version=\"<a>\"?>", 2 * kBound) + "</r>", Outcome::Parses,
         Outcome::Parses},
        {"opens in attribute values", "<r>" + Repeat("<b v=\"<a>\" w='<a>'/>", 2 * kBound) + "</r>",
         Outcome::Parses, Outcome::Parses},
        {"closes in attribute values", Nested(kBound + 1, "<a v=\"</a>\" w='</a>'>"), Outcome::TooDeep,
         Outcome::TooDeep},
        {"closes behind '>' in attribute values", Nested(kBound + 1, "<a v=\"></a><\">"), Outcome::TooDeep,
         Outcome::TooDeep},
        // TinyXML ends a document type at its first '>' and stops at the text after it.
        {"opens in a document type's internal subset", "<!DOCTYPE r [<!ENTITY e \"<a>\">]>" + Nested(kBound),
         Outcome::Parses, Outcome::Parses},
        // TinyXML's own rules: in a UTF-8 document a lead byte takes the bytes after it, and "&#x" runs to the next
        // ';' past anything but hex digits before it; either hides a "</a>" from TinyXML, not from RapidXml (for
        // which the closes left over are malformed).
        {"closes after a lead byte, UTF-8", utf8 + Nested(kBound + 1, "<a>\xE0</a>"), Outcome::TooDeep,
         Outcome::Malformed},
        {"the same bytes in a Latin-1 document", latin + Nested(kBound + 1, "<a>\xE0</a>"), Outcome::Parses,
         Outcome::Malformed},
        {"closes inside a character reference", Nested(kBound + 1, "<a>&#x</a>x41;"), Outcome::TooDeep,
         Outcome::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(Name(TinyXml(c.text)), Name(c.tinyXml));
        EXPECT_STREQ(Name(RapidXml(c.text)), Name(c.rapidXml));
    }
}

class XmlNestingLog : public testing::Test, protected LogFolder {
protected:
    void SetUp() override { OpenLogFolder("orv_xml_nesting"); }
    void TearDown() override { CloseLogFolder(); }
};

// The refusal is the reader's parse error: logged and handled as any other malformed file.
TEST_F(XmlNestingLog, ARefusedDescriptionFileIsLoggedAsAParseError)
{
    std::string text = "<resources>" + Nested(kBound + 1) + "</resources>";
    Xml::Document document;
    ResourceFile file;
    EXPECT_FALSE(ReadResourceFile(document, text.data(), "deep.xml", file));
    EXPECT_EQ(LogCount("Resource file load error"), 1);
    EXPECT_EQ(LogCount("deep.xml: elements nested deeper than " + std::to_string(kBound)), 1);
}

} // namespace
