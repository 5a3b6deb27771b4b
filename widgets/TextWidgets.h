#pragma once

#include "foundation/GamePoint.h"

class TiXmlElement;

// Registers the text widgets' GUI-file tags: "ListBox", "Text" and "VariableText".
void RegisterTextWidgetTypes();

// The "x" and "y" of a GUI file's position element (0 when absent), kept within a million pixels so that
// no file can overflow the screen arithmetic.
GamePoint ReadPositionElement(const TiXmlElement& position);
