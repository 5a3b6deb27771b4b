#pragma once

#include <string>

// Draws the frames of the demo's numbered texture sequence, a turning sparkle: "textures/anims/sparkle00.png"
// to "sparkle11.png" below the game folder. False when a file could not be written.
bool DrawDemoAnimation(const std::string& gameFolder);
