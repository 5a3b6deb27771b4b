#pragma once

#include <string>

// Draws the pictures of the demo's animated logo below "textures/logo/": a base plate, its letters, a glow
// and a blur of the letters, and three stones. False when a file could not be written.
bool DrawDemoLogo(const std::string& gameFolder);
