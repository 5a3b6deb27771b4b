#pragma once

#include "render/XmlNodes.h"

#include <tinyxml.h>

#include <cstring>

// The few element operations the drawable readers need, alike for RapidXml nodes (resource-description
// files) and TinyXML elements (GUI files and the game's own data), so one reader serves both.
namespace Xml {

inline const char* Attribute(const TiXmlElement* element, const char* name)
{
    return element->Attribute(name);
}

// Calls visit(name, child) for every child element in document order.
template <class Visit>
void ForEachChildElement(const Node* element, Visit visit)
{
    for (const Node* child = element->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            visit(child->name(), child);
}

template <class Visit>
void ForEachChildElement(const TiXmlElement* element, Visit visit)
{
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        visit(child->Value(), child);
}

} // namespace Xml
