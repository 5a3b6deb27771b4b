#pragma once

#include <string>

// Draws the pictures of the demo's world-map screen below "textures/map/": the player's flag pole and
// cloth, the small bonus icons of the level tooltip, the bonus-levels button with its chains and padlock,
// and the bonus-levels screen (jungle, stone heads, jaws, vines, stars, frame and page arrows). False when a file could
// not be written.
bool DrawDemoWorldMap(const std::string& gameFolder);
