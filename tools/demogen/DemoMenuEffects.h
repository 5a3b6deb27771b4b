#pragma once

#include <string>

// Draws the underwater effects of the demo menu (colonnade, light mask, fish, gems, rays, hi-score panel),
// the profile button's and the artifact screen's pictures, and writes "MenuEffects.xml" and
// "HiScoresEffects.xml". False when a file cannot be written.
bool DrawDemoMenuEffects(const std::string& gameFolder);
