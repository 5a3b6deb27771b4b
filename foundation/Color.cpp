/*
 * Builds a colour from the four XML attributes, one component at a time.
 */
#include "foundation/Color.h"

#include <tinyxml.h>

namespace {

std::uint8_t ReadComponent(const TiXmlElement& element, const char* name)
{
    int value = 0;
    if (element.QueryIntAttribute(name, &value) != TIXML_SUCCESS)
        return 255;
    // Values wrap to their low byte: 300 gives 44, and -1 gives 255.
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

} // namespace

Color Color::ReadXml(const TiXmlElement& element)
{
    return Color(ReadComponent(element, "r"), ReadComponent(element, "g"), ReadComponent(element, "b"),
                 ReadComponent(element, "a"));
}
