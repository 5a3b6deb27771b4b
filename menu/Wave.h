#pragma once

#include "foundation/SplinePath.h"
#include "render/Mesh.h"
#include "widgets/WidgetTexture.h"

#include <cstdint>

class RectangleTexture;
class TiXmlElement;

// A seaweed strip ("Wave"): a textured triangle strip whose rows sway sideways in a wave travelling along it.
class Wave {
public:
    // Reads the size, segment count, time scale, "position" (used as written, y not turned) and the sway
    // profile's "key" values, closed into a loop. A count below 1 is taken as 1; a profile of fewer than two
    // keys leaves the strip at rest. Both are logged.
    void Load(const TiXmlElement& element);
    void Update(float seconds);
    // Nothing without the texture "VODOR".
    void Draw() const;

    Mesh _restMesh;
    Mesh _mesh;
    GUI::WidgetTexture _texture;  // shared, or made for the widget
    std::int32_t _x = 0;
    std::int32_t _y = 0;
    float _timeScale = 1.0f;
    SplinePath _keys;
    float _phase = 0.0f;
    std::int32_t _rows = 0;

private:
    void BuildStrip(float width, float height, int count);
};
