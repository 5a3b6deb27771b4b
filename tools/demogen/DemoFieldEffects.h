#pragma once

#include <string>

// Draws the pictures the field effects use: the hint frame's soft dot ("textures/effects/frame_piece.png").
// False when a file could not be written.
bool DrawDemoFieldEffects(const std::string& gameFolder);
