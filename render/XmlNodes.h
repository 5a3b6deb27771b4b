#pragma once

#include "foundation/XmlParse.h"

#include <rapidxml.hpp>

#include <cstring>
#include <string>

// Small helpers over RapidXml nodes; names are matched exactly, values used as written.
namespace Xml {

using Node = rapidxml::xml_node<char>;
using Document = rapidxml::xml_document<char>;

// The attribute's value, or null when the element lacks it.
inline const char* Attribute(const Node* element, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = element->first_attribute(name);
    return attribute ? attribute->value() : nullptr;
}

inline std::string AttributeOr(const Node* element, const char* name, const char* fallback)
{
    const char* value = Attribute(element, name);
    return value ? value : fallback;
}

inline bool IsNamed(const Node* node, const char* name)
{
    return node->type() == rapidxml::node_element && std::strcmp(node->name(), name) == 0;
}

// True when RapidXml, parsing the zero-terminated text with parse_default, would open more than limit elements
// inside one another before it stops. One pass, with the parser's own rules for where a tag begins and ends.
bool NestsDeeperThan(const char* text, int limit);

// Parses a zero-terminated text in place with the standard entity decoding; false, with the parser's message
// in error, for malformed XML and for elements nested deeper than kMaxXmlNesting (RapidXml recurses per level).
inline bool Parse(Document& document, char* text, std::string& error)
{
    if (NestsDeeperThan(text, kMaxXmlNesting)) {
        document.clear();
        error = "elements nested deeper than " + std::to_string(kMaxXmlNesting);
        return false;
    }
    try {
        document.parse<rapidxml::parse_default>(text);
        return true;
    } catch (const rapidxml::parse_error& e) {
        error = e.what();
        return false;
    }
}

} // namespace Xml
