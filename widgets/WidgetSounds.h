#pragma once

#include <string>

// The widget set plays its samples through the widget host; until the application installs one nothing sounds.
void PlayWidgetSample(const std::string& id);
