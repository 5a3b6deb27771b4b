#pragma once

#include <string>

// Draws the pictures of the bonuses and the sun into "textures/effects/": the glowing ball, the two
// lightning bands and the 24 rays of the sun's ring. False when a file could not be written.
bool DrawDemoBonus(const std::string& gameFolder);
