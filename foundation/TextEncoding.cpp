/*
 * Steps through UTF-8 leniently, maps case through a fixed table, and converts to Windows code
 * pages. NextChar is the one decoder behind both Utf8NextChar forms, and the length, substring and
 * case functions all step with it. Case mapping looks each decoded character up in tables built on
 * first use and re-encodes the result with CodePointToUtf8. Code-page output goes from UTF-8 to
 * UTF-16 through utfcpp, then from UTF-16LE to the target through iconv.
 */
#include "foundation/TextEncoding.h"

#include <utf8.h>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <iterator>

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Example: C3 A9 has lead 0xC3 and one extra byte, giving value 3 * 64 + 0x29 = 233, that is
// U+00E9. A lead that fits no pattern consumes one byte.
std::uint32_t NextChar(const unsigned char*& p, const unsigned char* end)
{
    unsigned lead = *p++;
    if (lead < 0x80)
        return lead;
    int extra;
    std::uint32_t value;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A truncated sequence consumes the rest of the text, so the caller's loop still ends.
    if (end - p < extra) {
        p = end;
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i)
        value = value * 64 + (*p++ & 0x3F);
    return value;
}

// Code point -> its case partner, 0 for none. Every key and value of the table lies below 0x500
// except U+1E9E (capital sharp s), handled on its own.
struct CaseTables {
    static constexpr std::uint32_t kSize = 0x500;
    static constexpr std::uint32_t kCapitalSharpS = 0x1E9E;
    std::array<std::uint32_t, kSize> lower{};
    std::array<std::uint32_t, kSize> upper{};

    // A capital beyond the table, U+1E9E, gets only an upper entry; Lower handles it separately.
    void Add(std::uint32_t capital, std::uint32_t small)
    {
        if (capital < kSize)
            lower[capital] = small;
        upper[small] = capital;
    }

    CaseTables()
    {
        for (std::uint32_t c = 'A'; c <= 'Z'; ++c)
            Add(c, c + 32);
        for (std::uint32_t c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD1 && c != 0xD7)
                Add(c, c + 32);
        Add(0x178, 0xFF);
        Add(kCapitalSharpS, 0xDF);
        for (std::uint32_t c = 0x410; c <= 0x42F; ++c)
            Add(c, c + 32);
        for (std::uint32_t c : {0x401, 0x402, 0x404, 0x406, 0x407, 0x408, 0x409, 0x40A, 0x40B, 0x40F})
            Add(c, c + 80);
        Add(0x490, 0x491);
        for (std::uint32_t c : {0x100, 0x102, 0x104, 0x106, 0x10C, 0x10E, 0x110, 0x112, 0x116, 0x118, 0x11A,
                                0x11E, 0x122, 0x12A, 0x12E, 0x130, 0x136, 0x139, 0x13B, 0x13D, 0x141, 0x143,
                                0x145, 0x147, 0x14C, 0x150, 0x152, 0x154, 0x156, 0x158, 0x15A, 0x15E, 0x160,
                                0x162, 0x164, 0x16A, 0x16E, 0x170, 0x172, 0x179, 0x17B, 0x17D})
            Add(c, c + 1);
    }

    std::uint32_t Lower(std::uint32_t c) const
    {
        if (c == kCapitalSharpS)
            return 0xDF;
        return c < kSize ? lower[c] : 0;
    }
    std::uint32_t Upper(std::uint32_t c) const { return c < kSize ? upper[c] : 0; }
};

const CaseTables& Tables()
{
    // Built once, on first use, and shared by both case functions.
    static const CaseTables tables;
    return tables;
}

// The table maps byte sequences, so only the canonical encoding of a character is replaced:
// overlong forms and sequences with broken continuation bytes are copied as they are.
template <class Map>
std::string MapCase(const std::string& text, Map map)
{
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        auto byte = static_cast<unsigned char>(text[position]);
        // ASCII bytes skip decoding. A map result of 0 means the byte has no partner, and it is
        // kept.
        if (byte < 0x80) {
            std::uint32_t mapped = map(byte);
            result += char(mapped != 0 ? mapped : byte);
            ++position;
            continue;
        }
        std::size_t start = position;
        std::uint32_t c = Utf8NextChar(text, position);
        std::uint32_t mapped = map(c);
        if (mapped != 0) {
            // Example: "É" as C3 89 decodes to 0xC9, re-encodes to the same bytes and becomes C3
            // A9. An overlong C1 81 decodes to 'A' but differs from "A", so both of its bytes are
            // copied.
            std::string canonical = c < 0x80 ? std::string(1, char(c)) : CodePointToUtf8(c);
            if (text.compare(start, position - start, canonical) == 0) {
                result += mapped < 0x80 ? std::string(1, char(mapped)) : CodePointToUtf8(mapped);
                continue;
            }
        }
        result.append(text, start, position - start);
    }
    return result;
}

std::string IconvName(int codePage)
{
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 1200:
        return "UTF-16LE";
    case 20127:
        return "ASCII";
    default:
        // 28591 to 28605 become ISO-8859-1 to ISO-8859-15. Any other number, such as 1251, becomes
        // "CP1251", and iconv_open refuses names it does not know.
        if (codePage >= 28591 && codePage <= 28605)
            return "ISO-8859-" + std::to_string(codePage - 28590);
        return "CP" + std::to_string(codePage);
    }
}

} // namespace

std::uint32_t Utf8NextChar(const std::string& text, std::size_t& position)
{
    if (position >= text.size()) {
        // Past the end it still advances by one, so a loop that steps until position passes the
        // size always ends.
        ++position;
        return 0;
    }
    auto begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* p = begin + position;
    std::uint32_t c = NextChar(p, begin + text.size());
    position = std::size_t(p - begin);
    return c;
}

std::uint32_t Utf8NextChar(const char*& cursor, const char* end)
{
    if (cursor >= end) {
        ++cursor;
        return 0;
    }
    auto p = reinterpret_cast<const unsigned char*>(cursor);
    std::uint32_t c = NextChar(p, reinterpret_cast<const unsigned char*>(end));
    cursor = reinterpret_cast<const char*>(p);
    return c;
}

std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

int Utf8Length(const std::string& text)
{
    int count = 0;
    // Every step moves at least one byte, so a malformed byte counts as one character.
    for (std::size_t position = 0; position < text.size(); ++count)
        Utf8NextChar(text, position);
    return count;
}

std::string Utf8Substr(const std::string& text, int start, int count)
{
    if (count <= 0)
        return std::string();
    if (start < 0)
        start = 0;
    // Computed in long long so that start + count cannot overflow int.
    const long long last = (long long)start + count - 1;
    std::size_t startByte = 0;
    std::size_t position = 0;
    // Example: "aéb" with start 1 and count 1: index 1 starts at byte 1 and the é ends at byte 3,
    // giving "é". If the last index lies past the end, the text from startByte onward is returned.
    for (long long index = 0; position < text.size(); ++index) {
        if (index == start)
            startByte = position;
        Utf8NextChar(text, position);
        if (index == last)
            return text.substr(startByte, position - startByte);
    }
    return text.substr(startByte);
}

std::string CodePointToUtf8(std::uint32_t codePoint)
{
    if (codePoint < 0x80)
        return std::string(1, char(codePoint));
    static const unsigned char leads[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    char bytes[7];
    int k = 0;
    std::uint32_t rest = codePoint;
    // After k continuation bytes the lead byte has room for 6 - k bits.
    while (k < 5 && rest >= (1u << (6 - k))) {
        bytes[6 - k] = char(0x80 | (rest & 0x3F));
        rest >>= 6;
        ++k;
    }
    bytes[6 - k] = char(leads[k] | rest);
    return std::string(bytes + 6 - k, bytes + 7);
}

std::u16string Utf8ToWide(const std::string& text)
{
    std::u16string result;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

std::string WideToCodePage(const std::u16string& text, int codePage)
{
    iconv_t converter = iconv_open(IconvName(codePage).c_str(), "UTF-16LE");
    if (converter == iconv_t(-1))
        return std::string();
    std::string result;
    char buffer[256];
    auto input = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inputLeft = text.size() * sizeof(char16_t);
    // Each pass converts as much as the 256-byte buffer holds and appends it. E2BIG only means the
    // buffer filled, so the loop goes on.
    while (inputLeft > 0) {
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        std::size_t done = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        result.append(buffer, std::size_t(output - buffer));
        if (done != std::size_t(-1) || errno == E2BIG)
            continue;
        // Like Windows' default character: one '?' for a character the code page lacks.
        result += '?';
        // In UTF-16LE the rejected unit's high byte sits at offset 1. A high surrogate (D8..DB)
        // followed by a low one (DC..DF) is one character, so both units are skipped for a single
        // '?'.
        std::size_t skip = 2;
        auto high = static_cast<unsigned char>(input[1]);
        if (high >= 0xD8 && high <= 0xDB && inputLeft >= 4) {
            auto next = static_cast<unsigned char>(input[3]);
            if (next >= 0xDC && next <= 0xDF)
                skip = 4;
        }
        // EINVAL means the input was cut off at the end, which cannot be resumed.
        if (errno == EINVAL || skip > inputLeft)
            break;
        input += skip;
        inputLeft -= skip;
    }
    iconv_close(converter);
    return result;
}

std::string Utf8ToCodePage(const std::string& text, int codePage)
{
    // Valid text goes straight through. Otherwise utfcpp's replace_invalid inserts U+FFFD, which
    // Utf8ToWide then accepts instead of throwing.
    if (utf8::is_valid(text.begin(), text.end()))
        return WideToCodePage(Utf8ToWide(text), codePage);
    std::string repaired;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
    return WideToCodePage(Utf8ToWide(repaired), codePage);
}

std::string Utf8ToLower(const std::string& text)
{
    const CaseTables& tables = Tables();
    return MapCase(text, [&](std::uint32_t c) { return tables.Lower(c); });
}

std::string Utf8ToUpper(const std::string& text)
{
    const CaseTables& tables = Tables();
    return MapCase(text, [&](std::uint32_t c) { return tables.Upper(c); });
}
