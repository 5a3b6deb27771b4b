#pragma once

#include <string>

// Draws the demo's icons, packs them with their transparent borders cut away into one atlas and writes
// the frames file that places them: "textures/atlas/ui.png" and "textures/atlas/ui.xml" below the game
// folder. False when a file could not be written.
bool DrawDemoAtlas(const std::string& gameFolder);
