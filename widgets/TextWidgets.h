#pragma once

#include "foundation/GamePoint.h"

class TiXmlElement;
class WidgetFactory;

// Registers the text widgets' GUI-file tags: "ListBox", "Text" and "VariableText".
void RegisterTextWidgetTags(WidgetFactory& widgets);

// The "x" and "y" of a GUI file's position element (0 when absent), kept within a million pixels so that
// no file can overflow the screen arithmetic.
GamePoint ReadPositionElement(const TiXmlElement& position);
