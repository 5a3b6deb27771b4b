#pragma once

#include <string>

// Draws the pictures of the widget gallery and of the widgets placed on the demo's screens below
// "textures/widgets/": the volume sliders, the opening dialog frame, the scroll list's arrows and
// manipulator, the message window's tile, the end-of-level ribbons, the water light, the screensaver's
// four shots, the board's frame and the map's artefact button. False when a file could not be written.
bool DrawDemoWidgetArt(const std::string& gameFolder);
