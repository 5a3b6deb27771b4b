#pragma once

#include "gui/WidgetFactory.h"

// The field's tags: the field itself, the stage backgrounds and the board border.
void RegisterGameTags(WidgetFactory& widgets, ControllerFactory& controllers);
