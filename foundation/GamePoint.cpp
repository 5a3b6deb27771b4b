/*
 * Builds a GamePoint from an XML element's integer x and y attributes.
 */
#include "foundation/GamePoint.h"

#include "foundation/XmlReaders.h"

GamePoint GamePoint::Load(const TiXmlElement* element)
{
    GamePoint p;
    ReadXmlInt(element, "x", &p.x);
    ReadXmlInt(element, "y", &p.y);
    return p;
}
