#pragma once

#include <string>
#include <tinyxml.h>

// Elements nested deeper than this are refused before a parser sees them, as a parse error of the file:
// TinyXML and RapidXml recurse once per level (about 200 bytes of stack, 2 KB in an unoptimised sanitizer
// build), so a damaged file of nested elements would overflow the stack. The game's files nest seven deep.
constexpr int kMaxXmlNesting = 256;

// Every TinyXML parse goes through here. TinyXML steps over a whole UTF-8 sequence at a time, so a
// document cut inside one makes it read past the terminating zero; the text is parsed from a copy with
// a zero tail longer than any sequence. The document is cleared first, as TiXmlDocument::LoadFile does.
// A text nested deeper than kMaxXmlNesting fails with TinyXML's "Error parsing Element.".
bool ParseXmlText(TiXmlDocument& document, std::string text, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
