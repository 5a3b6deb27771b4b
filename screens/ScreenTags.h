#pragma once

#include "gui/WidgetFactory.h"

// The tags of the screens around the levels.
void RegisterScreenTags(WidgetFactory& widgets, ControllerFactory& controllers);
