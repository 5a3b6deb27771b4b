#pragma once

#include "gui/WidgetFactory.h"

// The main menu's tags.
void RegisterMenuTags(WidgetFactory& widgets, ControllerFactory& controllers);
