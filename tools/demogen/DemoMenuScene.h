#pragma once

#include <string>

// Draws the pictures of the demo's main-menu scene below "textures/menuscene/" and writes its effect files:
// the particle effects "fx/menuscene.xml" and the placement files of the sandglass, the waterfall and the
// calendar's edge graphs in the game folder. False when a file could not be written.
bool DrawDemoMenuScene(const std::string& gameFolder);
