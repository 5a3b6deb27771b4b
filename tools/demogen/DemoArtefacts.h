#pragma once

#include <string>

// Draws the pictures of the demo's "Artefact.xml": for each artefact a full picture ("full.png") and its
// pieces ("1.png", ...) cut from it on a grid of square pieces, below "textures/artefacts/". False when a file
// could not be written.
bool DrawDemoArtefacts(const std::string& gameFolder);
