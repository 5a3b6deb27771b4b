#include "render/XmlNodes.h"

#include <cstddef>

namespace Xml {
namespace {

using Tables = rapidxml::internal::lookup_tables<0>;

bool IsSpace(char c)
{
    return Tables::lookup_whitespace[static_cast<unsigned char>(c)] != 0;
}

bool IsNodeNameChar(char c)
{
    return Tables::lookup_node_name[static_cast<unsigned char>(c)] != 0;
}

bool IsAttributeNameChar(char c)
{
    return Tables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0;
}

const char* SkipSpace(const char* p)
{
    while (IsSpace(*p))
        ++p;
    return p;
}

// Past the first occurrence of the closing mark; null when the text ends before it.
const char* Past(const char* p, const char* mark, std::size_t length)
{
    for (;; ++p) {
        std::size_t matched = 0;
        while (matched < length && p[matched] == mark[matched])
            ++matched;
        if (matched == length)
            return p + length;
        if (!*p)
            return nullptr;
    }
}

bool StartsWith(const char* p, const char* word)
{
    for (; *word; ++p, ++word)
        if (*p != *word)
            return false;
    return true;
}

// Follows xml_document::parse with parse_default (parse_node, parse_element, parse_node_contents) without
// building anything; every character rule is RapidXml's own table. Where the parser throws, the scan ends.
class NestingScan {
public:
    explicit NestingScan(int limit) : _limit(std::size_t(limit > 0 ? limit : 0)) {}

    bool TooDeep(const char* p)
    {
        if (StartsWith(p, "\xEF\xBB\xBF"))
            p += 3;
        while (p) {
            p = SkipSpace(p);
            if (!*p || *p != '<')
                return false;
            if (_depth > 0 && p[1] == '/') {
                p = EndTag(p + 2);
            } else if (IsElement(p + 1) && _depth >= _limit) {
                // The parser is one level deeper as soon as it takes the tag, even an empty one.
                return true;
            } else {
                p = Node(p + 1);
            }
            // Data inside an element runs to the next tag.
            if (p && _depth > 0)
                while (*p && *p != '<')
                    ++p;
        }
        return false;
    }

private:
    static bool IsElement(const char* p) { return *p != '?' && *p != '!'; }

    // parse_node, just past the '<'.
    const char* Node(const char* p)
    {
        if (*p == '?')
            return Past(p + 1, "?>", 2);
        if (*p == '!') {
            if (StartsWith(p + 1, "--"))
                return Past(p + 3, "-->", 3);
            if (StartsWith(p + 1, "[CDATA["))
                return Past(p + 8, "]]>", 3);
            if (StartsWith(p + 1, "DOCTYPE") && IsSpace(p[8]))
                return Doctype(p + 9);
            return Past(p + 1, ">", 1);
        }
        return StartTag(p);
    }

    // parse_doctype: to the '>' after any bracketed part.
    static const char* Doctype(const char* p)
    {
        while (*p != '>') {
            if (!*p)
                return nullptr;
            if (*p++ != '[')
                continue;
            for (long depth = 1; depth > 0; ++p) {
                if (!*p)
                    return nullptr;
                depth += *p == '[' ? 1 : *p == ']' ? -1 : 0;
            }
        }
        return p + 1;
    }

    // parse_element and parse_node_attributes: an element with contents is open afterwards.
    const char* StartTag(const char* p)
    {
        const char* name = p;
        while (IsNodeNameChar(*p))
            ++p;
        if (p == name)
            return nullptr;
        p = SkipSpace(p);
        while (IsAttributeNameChar(*p)) {
            while (IsAttributeNameChar(*p))
                ++p;
            p = SkipSpace(p);
            if (*p != '=')
                return nullptr;
            p = SkipSpace(p + 1);
            const char quote = *p;
            if (quote != '\'' && quote != '"')
                return nullptr;
            // Character references in the value never run past a quote.
            for (++p; *p != quote; ++p)
                if (!*p)
                    return nullptr;
            p = SkipSpace(p + 1);
        }
        if (*p == '>') {
            ++_depth;
            return p + 1;
        }
        return *p == '/' && p[1] == '>' ? p + 2 : nullptr;
    }

    // The closing tag of parse_node_contents, just past the "</"; its name is not checked.
    const char* EndTag(const char* p)
    {
        while (IsNodeNameChar(*p))
            ++p;
        p = SkipSpace(p);
        if (*p != '>')
            return nullptr;
        --_depth;
        return p + 1;
    }

    std::size_t _limit;
    std::size_t _depth = 0;
};

} // namespace

bool NestsDeeperThan(const char* text, int limit)
{
    return NestingScan(limit).TooDeep(text);
}

} // namespace Xml
