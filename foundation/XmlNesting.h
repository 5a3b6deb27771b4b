#pragma once

#include <tinyxml.h>

// True when TinyXML, parsing the zero-terminated text in that encoding, would open more than limit elements
// inside one another before it stops. One pass over the text, with the parser's own rules for where a tag
// begins and ends, so comments, CDATA, declarations, entities and quoted values hide from it exactly what
// they hide from the parser. The text needs the zero tail ParseXmlText gives it.
bool TinyXmlNestsDeeperThan(const char* text, TiXmlEncoding encoding, int limit);
