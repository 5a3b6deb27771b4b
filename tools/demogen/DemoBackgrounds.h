#pragma once

#include <string>

// Draws the pictures of the demo's "BackgroundsSettings.xml" below "textures/backgrounds/": a sky with
// hills, a cloud, a flag, a fire glow, a petal, a light ray, a bird's body and wing, smoke and a rain
// drop; for the second stage an evening sky, a band of clouds, a lantern, eyes in the dark, a hanging trap
// with its weight, a spear and its pennant. False when a file could not be written.
bool DrawDemoBackgrounds(const std::string& gameFolder);
