#pragma once

#include <string>

// Draws the field's pictures into "<game folder>/textures/field": the chip and object sheets with every square
// kind's frame, the fragment sheets, the cell backgrounds, frame and decoration sheets of the eight countries,
// and the head-up display (slot, amulet, bonus glows, time bar, moves plate, cap, arrows, lightning).
// False when a file could not be written.
bool DrawDemoFieldArt(const std::string& gameFolder);
