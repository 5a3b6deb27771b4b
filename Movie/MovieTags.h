#pragma once

#include "gui/WidgetFactory.h"

// The video widget's tag.
void RegisterMovieTags(WidgetFactory& widgets, ControllerFactory& controllers);
