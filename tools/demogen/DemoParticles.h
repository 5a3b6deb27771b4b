#pragma once

#include <string>

// Draws the particle pictures below "textures/Particles/" of the game folder and writes the compact effect
// file "fx/demo2.pbi" (the XML effects of the demo are kept as source files). False when a file could not
// be written.
bool DrawDemoParticles(const std::string& gameFolder);
