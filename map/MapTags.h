#pragma once

#include "gui/WidgetFactory.h"

// The world map's widget and controller types, registered with the application's factories.
void RegisterMapTags(WidgetFactory& widgets, ControllerFactory& controllers);
