#include "foundation/XmlNesting.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// TinyXML keeps its character rules (white space, UTF-8 steps, entities, names) to its own classes; the scan
// takes them from there. Its quirks decide where a tag is: a UTF-8 lead byte swallows the bytes after it, and
// "&#x" runs to the next ';' when only hex digits stand before it, so either can hide a "</a>" in text.
class TinyXmlRules : public TiXmlBase {
public:
    using TiXmlBase::GetChar;
    using TiXmlBase::IsAlpha;
    using TiXmlBase::IsAlphaNum;
    using TiXmlBase::IsWhiteSpace;
    using TiXmlBase::SkipWhiteSpace;
    using TiXmlBase::StringEqual;
};

using Rules = TinyXmlRules;

// Follows TiXmlDocument::Parse, TiXmlElement::Parse and ReadValue without building anything: each step below
// names the parser's function it mirrors. A point where the parser fails ends the scan, as it ends the parse.
class NestingScan {
public:
    NestingScan(TiXmlEncoding encoding, int limit) : _encoding(encoding), _limit(std::size_t(limit > 0 ? limit : 0)) {}

    bool TooDeep(const char* p)
    {
        if (!*p)
            return false;
        if (_encoding == TIXML_ENCODING_UNKNOWN && static_cast<unsigned char>(p[0]) == 0xEF &&
            static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF)
            _encoding = TIXML_ENCODING_UTF8;
        p = Skip(p);
        while (p && *p) {
            if (*p != '<') {
                // Text ends the document's level; inside an element it runs to the next tag.
                if (_open.empty())
                    return false;
                p = Text(p);
                continue;
            }
            if (p[1] == '/' && !_open.empty()) {
                p = EndTag(p);
            } else {
                switch (Identify(p)) {
                case Node::Declaration:
                    p = Declaration(p);
                    if (_open.empty() && _encoding == TIXML_ENCODING_UNKNOWN)
                        _encoding = DeclaredEncoding();
                    break;
                case Node::Comment:
                    p = Comment(p);
                    break;
                case Node::CData:
                    p = CData(p);
                    break;
                case Node::Unknown:
                    p = Unknown(p);
                    break;
                case Node::Element:
                    // The parser is one level deeper as soon as it takes the tag, even an empty one.
                    if (_open.size() >= _limit)
                        return true;
                    p = StartTag(p);
                    break;
                }
            }
            if (p)
                p = Skip(p);
        }
        return false;
    }

private:
    enum class Node { Declaration, Comment, CData, Unknown, Element };

    // TiXmlBase::SkipWhiteSpace, which gives null at the text's end: here the end itself, which stops every step.
    const char* Skip(const char* p) const { return *p ? Rules::SkipWhiteSpace(p, _encoding) : p; }

    bool IsNameStart(char c) const { return Rules::IsAlpha(static_cast<unsigned char>(c), _encoding) || c == '_'; }

    bool IsNameChar(char c) const
    {
        return Rules::IsAlphaNum(static_cast<unsigned char>(c), _encoding) || c == '_' || c == '-' || c == '.' ||
               c == ':';
    }

    // TiXmlNode::Identify, at a '<'.
    Node Identify(const char* p) const
    {
        if (p[1] != '?' && p[1] != '!')
            return IsNameStart(p[1]) ? Node::Element : Node::Unknown;
        if (Rules::StringEqual(p, "<?xml", true, _encoding))
            return Node::Declaration;
        if (Rules::StringEqual(p, "<!--", false, _encoding))
            return Node::Comment;
        if (Rules::StringEqual(p, "<![CDATA[", false, _encoding))
            return Node::CData;
        return Node::Unknown;
    }

    // TiXmlBase::ReadName: past the name, or null when none starts here.
    const char* Name(const char* p) const
    {
        if (!IsNameStart(*p))
            return nullptr;
        while (*p && IsNameChar(*p))
            ++p;
        return p;
    }

    // TiXmlAttribute::Parse; the value's first bytes, as decoded, go to value when asked for.
    const char* Attribute(const char* p, std::string* value) const
    {
        constexpr std::size_t kKept = 8;
        const auto keep = [value](const char* bytes, int length) {
            if (value && value->size() < kKept)
                value->append(bytes, std::size_t(length));
        };
        p = Skip(p);
        if (!*p || !(p = Name(p)) || !*p)
            return nullptr;
        p = Skip(p);
        if (*p != '=')
            return nullptr;
        p = Skip(p + 1);
        if (!*p)
            return nullptr;
        if (*p == '\'' || *p == '"') {
            const char quote = *p++;
            while (*p && *p != quote) {
                char character[4] = {};
                int length = 0;
                p = Rules::GetChar(p, character, &length, _encoding);
                if (!p)
                    return nullptr;
                keep(character, length);
            }
            if (*p)
                ++p;
            return *p ? p : nullptr;
        }
        while (*p && !Rules::IsWhiteSpace(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"')
                return nullptr;
            keep(p, 1);
            ++p;
        }
        return p;
    }

    // TiXmlDeclaration::Parse.
    const char* Declaration(const char* p)
    {
        _declared.clear();
        p += std::strlen("<?xml");
        while (p && *p) {
            if (*p == '>')
                return p + 1;
            p = Skip(p);
            if (!*p)
                break;
            if (Rules::StringEqual(p, "version", true, _encoding) ||
                Rules::StringEqual(p, "standalone", true, _encoding)) {
                p = Attribute(p, nullptr);
            } else if (Rules::StringEqual(p, "encoding", true, _encoding)) {
                _declared.clear();
                p = Attribute(p, &_declared);
            } else {
                while (*p && *p != '>' && !Rules::IsWhiteSpace(*p))
                    ++p;
            }
        }
        return nullptr;
    }

    // TiXmlDocument::Parse: the encoding the first declaration of the document's level gives the rest.
    TiXmlEncoding DeclaredEncoding() const
    {
        const char* name = _declared.c_str();
        if (!*name || Rules::StringEqual(name, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
            Rules::StringEqual(name, "UTF8", true, TIXML_ENCODING_UNKNOWN))
            return TIXML_ENCODING_UTF8;
        return TIXML_ENCODING_LEGACY;
    }

    // TiXmlComment::Parse: byte by byte to "-->"; one left open ends at the text's end.
    static const char* Comment(const char* p)
    {
        p += std::strlen("<!--");
        while (*p && !(p[0] == '-' && p[1] == '-' && p[2] == '>'))
            ++p;
        return *p ? p + 3 : p;
    }

    // TiXmlText::Parse of a CDATA section: byte by byte to "]]>".
    static const char* CData(const char* p)
    {
        p += std::strlen("<![CDATA[");
        while (*p && !(p[0] == ']' && p[1] == ']' && p[2] == '>'))
            ++p;
        if (!*p)
            return nullptr;
        p += 3;
        return *p ? p : nullptr;
    }

    // TiXmlUnknown::Parse: to the first '>'.
    static const char* Unknown(const char* p)
    {
        ++p;
        while (*p && *p != '>')
            ++p;
        return *p ? p + 1 : p;
    }

    // TiXmlText::Parse outside CDATA: TiXmlBase::ReadText's steps up to the next '<'.
    const char* Text(const char* p) const
    {
        while (*p && *p != '<') {
            if (Rules::IsWhiteSpace(*p)) {
                ++p;
                continue;
            }
            char character[4];
            int length = 0;
            p = Rules::GetChar(p, character, &length, _encoding);
            if (!p)
                return nullptr;
        }
        return *p && p[1] ? p : nullptr;
    }

    // TiXmlElement::Parse up to its value: an element that holds one is open afterwards.
    const char* StartTag(const char* p)
    {
        p = Skip(p + 1);
        const char* name = p;
        p = Name(p);
        if (!p || !*p)
            return nullptr;
        const std::string_view tag(name, std::size_t(p - name));
        while (p && *p) {
            p = Skip(p);
            if (!*p)
                return nullptr;
            if (*p == '/')
                return p[1] == '>' ? p + 2 : nullptr;
            if (*p == '>') {
                _open.push_back(tag);
                return p + 1;
            }
            p = Attribute(p, nullptr);
            if (!p || !*p)
                return nullptr;
        }
        return p;
    }

    // The end of TiXmlElement::Parse: "</", the element's own name, white space and '>'.
    const char* EndTag(const char* p)
    {
        const std::string_view tag = _open.back();
        if (std::strncmp(p + 2, tag.data(), tag.size()) != 0)
            return nullptr;
        p = Skip(p + 2 + tag.size());
        if (*p != '>')
            return nullptr;
        _open.pop_back();
        return p + 1;
    }

    TiXmlEncoding _encoding;
    std::size_t _limit;
    std::vector<std::string_view> _open;
    std::string _declared;
};

} // namespace

bool TinyXmlNestsDeeperThan(const char* text, TiXmlEncoding encoding, int limit)
{
    return NestingScan(encoding, limit).TooDeep(text);
}
