// Direct parses the check must name, one per marked line.
#include <rapidxml.hpp>
#include <tinyxml.h>

#include <memory>

void Direct(const char* text, char* buffer)
{
    TiXmlDocument settings;
    settings.Parse(text); // named
    TiXmlDocument* pointer = &settings;
    pointer->Parse(text, nullptr, TIXML_ENCODING_UTF8); // named
    settings.LoadFile("GUI_Settings.xml"); // named
    TiXmlDocument("a.xml").LoadFile(); // named
    auto owned = std::make_unique<TiXmlDocument>();
    owned->LoadFile("b.xml"); // named
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer); // named
}
