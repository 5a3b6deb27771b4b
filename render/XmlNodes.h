#pragma once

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

// Parses a zero-terminated text in place with the standard entity decoding; false, with the parser's message
// in error, for malformed XML.
inline bool Parse(Document& document, char* text, std::string& error)
{
    try {
        document.parse<rapidxml::parse_default>(text);
        return true;
    } catch (const rapidxml::parse_error& e) {
        error = e.what();
        return false;
    }
}

} // namespace Xml
