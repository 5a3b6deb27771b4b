#pragma once

#include <string>

// Draws the bonuses' and the sun's pictures beyond the field's own into "textures/effects/": the
// flickering band of the sun's rays. False when a file could not be written.
bool DrawDemoBonus(const std::string& gameFolder);
