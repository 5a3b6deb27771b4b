#pragma once

#include "gui/WidgetFactory.h"

// The widget set's tags: texts, buttons, panels, the edit box, the slider, lists and message windows.
void RegisterWidgetTags(WidgetFactory& widgets, ControllerFactory& controllers);
