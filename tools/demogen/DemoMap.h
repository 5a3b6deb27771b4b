#pragma once

#include <string>

class Canvas;

// Draws the pictures of the demo's world map below "textures/map/": the painted map of two countries
// with their roads, clock face and compass dial, the country tickets, route dots, challenge star, light
// and cloud shadow, clock hands, compass needle, challenge ticket, video buttons, the new-achievement
// badge, the bonus icons, a border strip and the video widget's subtitle shadow. False when a file could not be written.
bool DrawDemoMap(const std::string& gameFolder);

// A gold five-pointed star of the size, with a dark rim: the map's challenge star.
Canvas GoldStar(int size);
