#pragma once

#include "gui/WidgetFactory.h"

// The framework's own tags: the Animation widget and the fade, cross-fade and mover controllers.
void RegisterGuiTags(WidgetFactory& widgets, ControllerFactory& controllers);
