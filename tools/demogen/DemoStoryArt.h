#pragma once

#include <string>

// Draws the pictures of the story pages, the final cut-scene, the extras screen and the cross-promotion
// pages and banners below "textures/story/", and the cut-scene's twelve-piece artefact below
// "textures/artefacts/england/". False when a file could not be written.
bool DrawDemoStoryArt(const std::string& gameFolder);
