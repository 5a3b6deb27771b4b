#pragma once

#include <string>
#include <tinyxml.h>

// Every TinyXML parse goes through here. TinyXML steps over a whole UTF-8 sequence at a time, so a
// document cut inside one makes it read past the terminating zero; the text is parsed from a copy with
// a zero tail longer than any sequence. The document is cleared first, as TiXmlDocument::LoadFile does.
bool ParseXmlText(TiXmlDocument& document, std::string text, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
