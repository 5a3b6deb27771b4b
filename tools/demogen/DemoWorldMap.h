#pragma once

#include <string>

// Draws the pictures of the demo's world-map screen below "textures/map/": the player's flag pole and
// cloth, and the small bonus icons of the level tooltip. False when a file could not be written.
bool DrawDemoWorldMap(const std::string& gameFolder);
