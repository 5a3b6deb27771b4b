/*
 * Turns attribute text into numbers and back, feeds files to TinyXML, and splits strings.
 * TryParseInt and TryParseFloat skip leading blanks, take a sign and decimal digits, ignore
 * whatever follows, and clamp out-of-range values instead of failing. The attribute helpers build
 * on them and leave the caller's value or fallback alone when an attribute is missing. LoadXmlFile
 * and LoadXmlWholeFile both end in ParseXmlText, which pads the text with zeros and refuses
 * over-deep nesting before TinyXML parses it.
 */
#include "foundation/XmlReaders.h"

#include "foundation/DiskPaths.h"
#include "foundation/FileUtils.h"
#include "foundation/XmlNesting.h"
#include "foundation/XmlParse.h"

#include <tinyxml.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <memory>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One "C" locale for the whole process, so a locale changed by a script never turns "1.5" into 1.
locale_t CLocale()
{
    // Made on first use and shared by every later strtof_l call.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

bool TryParseInt(std::string_view text, std::int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !IsDigit(text[i]))
        return false;
    // Saturates instead of overflowing: "%d" leaves out-of-range values undefined.
    std::int64_t magnitude = 0;
    // limit is 2^31, one past the int32 maximum, so "-2147483648" reads exactly as the minimum.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Capping at every digit keeps the 64-bit value in range however many digits follow.
        if (magnitude > limit)
            magnitude = limit;
    }
    std::int64_t result = negative ? -magnitude : magnitude;
    // Only a positive capped value can exceed the maximum: "3000000000" caps to 2147483648 and
    // ends at 2147483647, while "-3000000000" ends at -2147483648.
    if (result > std::numeric_limits<std::int32_t>::max())
        result = std::numeric_limits<std::int32_t>::max();
    value = std::int32_t(result);
    return true;
}

bool TryParseFloat(std::string_view text, float& value)
{
    // The text "%f" would read: sign, digits with a point, exponent. Hexadecimal, infinity and NaN,
    // which strtof also knows, are not numbers here.
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    // A digit on either side of the point is enough: ".5" and "5." pass, while "." and "-" fail.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // An exponent with no digits is left off the number, so "2e" and "2e+" read as 2.
        if (exponent < text.size() && IsDigit(text[exponent]))
            for (i = exponent; i < text.size() && IsDigit(text[i]); ++i) {
            }
    }
    // Only the scanned span reaches strtof_l, so "0x10" reads as 0, and "inf" has already failed
    // for want of a digit.
    const std::string number(text.substr(start, i - start));
    const float result = strtof_l(number.c_str(), nullptr, CLocale());
    // Too large for a float: the largest one, as integers saturate.
    value = std::isinf(result) ? std::copysign(std::numeric_limits<float>::max(), result) : result;
    return true;
}

std::int32_t ParseInt(std::string_view text)
{
    std::int32_t value = 0;
    // A failed parse leaves the initial 0, so text that is not a number reads as 0.
    TryParseInt(text, value);
    return value;
}

float ParseFloat(std::string_view text)
{
    float value = 0.0f;
    TryParseFloat(text, value);
    return value;
}

bool ParseBool(std::string_view text)
{
    // Only these two exact spellings are true; "True", "yes" and " 1" are false.
    return text == "true" || text == "1";
}

std::string IntToString(std::int32_t value)
{
    // The longest int32 text, "-2147483648", takes 11 of the 16 bytes.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FloatToString(float value)
{
    char buffer[64];
    // Without a format, to_chars writes the shortest text that reads back as the same float.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool ParseXmlText(TiXmlDocument& document, std::string text, TiXmlEncoding encoding)
{
    // Four bytes cover the longest step; the rest is margin for the look-ahead after it.
    constexpr size_t kZeroTail = 16;
    // The tail is added before the nesting scan, which looks ahead past a '<' just as the parser
    // does.
    text.append(kZeroTail, '\0');
    document.Clear();
    if (TinyXmlNestsDeeperThan(text.c_str(), encoding, kMaxXmlNesting)) {
        // A parse error like any other, so each reader's own report and fallback apply.
        document.ClearError();
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        return false;
    }
    // The parser's own errors stay in the document, so the result and Error() always agree.
    document.Parse(text.c_str(), nullptr, encoding);
    return !document.Error();
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& name)
{
    std::FILE* file = OpenDiskFile(name, "rb");
    if (!file)
        return false;
    document.SetValue(name);
    std::string raw;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        raw.append(chunk, n);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    // Unlike LoadXmlDocument, an empty file here carries TinyXML's empty-document error.
    if (readError || raw.empty()) {
        document.Clear();
        document.SetError(readError ? TiXmlBase::TIXML_ERROR_OPENING_FILE : TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY,
                          nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // Line ends become "\n" as TiXmlDocument::LoadFile makes them.
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Each CR LF and each lone CR becomes one LF: "a\r\nb\rc" turns into "a\nb\nc".
        if (raw[i] == '\r') {
            text += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else {
            text += raw[i];
        }
    }
    return ParseXmlText(document, std::move(text));
}

bool LoadXmlWholeFile(TiXmlDocument& document, const std::string& name)
{
    std::int32_t size = 0;
    const std::unique_ptr<char[]> text = ReadWholeFile(name, &size, 0);
    // An unreadable file sets no error; only false and the cleared document report it.
    if (!text) {
        document.Clear();
        return false;
    }
    // Exactly size bytes are copied, so the buffer needs no terminating zero of its own.
    return ParseXmlText(document, std::string(text.get(), std::size_t(size)));
}

bool ReadXmlInt(const TiXmlElement* element, const char* name, std::int32_t* value)
{
    // A null element is treated like a missing attribute.
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return false;
    TryParseInt(text, *value);
    return true;
}

bool ReadXmlBool(const TiXmlElement* element, const char* name, bool* value)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return false;
    *value = ParseBool(text);
    return true;
}

bool ReadXmlString(const TiXmlElement* element, const char* name, std::string* value)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return false;
    *value = text;
    return true;
}

bool ReadAttributeFloat(const TiXmlElement* element, const char* name, float* value)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return false;
    TryParseFloat(text, *value);
    return true;
}

std::int32_t XmlInt(const TiXmlElement* element, const char* name, std::int32_t fallback)
{
    // fallback doubles as the output, so it comes back unchanged when the attribute is absent.
    ReadXmlInt(element, name, &fallback);
    return fallback;
}

float XmlFloat(const TiXmlElement* element, const char* name, float fallback)
{
    ReadAttributeFloat(element, name, &fallback);
    return fallback;
}

std::string XmlText(const TiXmlElement* element, const char* name, const std::string& fallback)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    return text ? text : fallback;
}

GamePoint XmlPoint(const TiXmlElement* element)
{
    return GamePoint{XmlInt(element, "x"), XmlInt(element, "y")};
}

std::vector<std::string> SplitString(const std::string& text, char delimiter, bool trim)
{
    std::vector<std::string> pieces;
    size_t position = 0;
    // Empty text gives no pieces and a trailing delimiter adds no empty last one: "a,b," gives "a"
    // and "b", while ",a" gives "" and "a".
    while (position < text.size()) {
        size_t found = text.find(delimiter, position);
        std::string piece = text.substr(position, found == std::string::npos ? std::string::npos : found - position);
        pieces.push_back(trim ? TrimChar(piece, ' ') : piece);
        if (found == std::string::npos)
            break;
        position = found + 1;
    }
    return pieces;
}

void SplitStringAnyOf(const std::string& text, std::vector<std::string>& pieces, const std::string& separators)
{
    // With no separators the whole text is one piece, and empty text adds none.
    if (separators.empty()) {
        if (!text.empty())
            pieces.push_back(text);
        return;
    }
    // Leading separators are skipped; text made only of separators adds nothing.
    size_t position = text.find_first_not_of(separators);
    if (position == std::string::npos)
        return;
    for (;;) {
        size_t found = text.find_first_of(separators, position);
        if (found == std::string::npos)
            break;
        // Pieces are appended after whatever the caller's vector already holds.
        pieces.push_back(text.substr(position, found - position));
        size_t next = text.find_first_not_of(separators, found + 1);
        if (next == std::string::npos) {
            // Exactly one separator at the end leaves an empty rest, which is appended; a longer run is not.
            position = found + 1 == text.size() ? text.size() : std::string::npos;
            break;
        }
        position = next;
    }
    // With ",": "a,b," gives "a", "b" and "", while "a,b,," gives only "a" and "b".
    if (position != std::string::npos)
        pieces.push_back(text.substr(position));
}

std::string TrimChar(const std::string& text, char c)
{
    // Only c is trimmed, not other blanks; text made wholly of c becomes empty.
    size_t first = text.find_first_not_of(c);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(c);
    return text.substr(first, last - first + 1);
}
