#pragma once

#include "foundation/Color.h"
#include "menu/SplinePath3.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

// One authored 3D track of the small fish ("FishTrack"): its points and how far each fish may stray from them.
struct FishTrack {
    // Reads "numFishes", "timeScale" and the "key" children. A key without one of its attributes takes the
    // previous key's value (0 for the first); a negative fish count is taken as 0.
    void Load(const TiXmlElement& element);
    // Fewer than two keys make no path to swim.
    bool IsUsable() const { return _keys.SegmentCount() >= 1; }

    SplinePath3 _keys;
    std::vector<Vec3> _offsets;
    std::int32_t _numFishes = 120;
    float _timeScale = 1.0f;
};

struct SchoolFish {
    // Swims on; a fish that reaches the end of its path dies.
    void Update(float seconds);

    float _t = 0.0f;
    std::int32_t _segment = 0;
    std::int32_t _segmentCount = 0;
    float _scale = 1.0f;
    float _phase = 0.0f;
    float _speed = 1.0f;
    bool _alive = false;
    Color _color{255, 255, 255, 255};
    SplinePath3 _path;
};

// The school swimming one track, drawn in perspective in two depth layers.
class FishSchool {
public:
    static constexpr float kLayerDepth = -60.0f;

    // Every fish gets its own randomly displaced, closed copy of the track. A track without a path leaves
    // the school empty.
    void Assign(const FishTrack& track);
    void Update(float seconds);
    // Layer 0: the fish farther than kLayerDepth; layer 1: the rest. The caller binds the fish texture.
    void Draw(int layer) const;

    std::vector<SchoolFish> _fish;
    float _timeScale = 1.0f;
    float _time = 0.0f;
    std::int32_t _segments = 0;
};
