#pragma once

#include "foundation/Color.h"
#include "gui/EffectList.h"
#include "menu/SplinePath3.h"

#include <string>
#include <vector>

class TextureSequence;
class TiXmlElement;

// One large fish crossing the 800-pixel backdrop on a gently wavy path, from beyond one edge to beyond the
// other, then starting a new random crossing. A plain record held by value by its owners.
class Fish {
public:
    static constexpr int kKeyCount = 7;

    // The bubble fish of the menu: starts its "Bubbles" effect in _effectList (set it first; without a list
    // the fish has no bubbles) and its first path.
    void InitMenuFish();
    // A fish of the background; wide: the taller height range and five kinds of the other screens.
    void InitBackground(bool wide);

    void NewMenuPath();
    void NewPath();

    void Update(float seconds);
    // Draws the current frame of the sequence; a fish without frames draws nothing.
    void Draw();

    // Where the picture stands now: its corner on the path, its side along the path (256 by the size) and
    // its side across it (128 by the size), turned so that the picture stays upright.
    struct Quad {
        Vec3 corner;
        Vec3 along;
        Vec3 across;
    };
    Quad Place() const;

    float _t = 0.0f;
    int _segment = 0;
    float _size = 1.0f;
    float _phase = 0.0f;
    float _animationSpeed = 1.6f;
    float _rate = 0.0f;
    Color _color{255, 255, 255, 255};
    SplinePath3 _path;
    EffectRef _bubbles;  // runs in _effectList while it lives
    int _kind = -1;
    bool _pathMode = false;
    bool _wide = false;
    TextureSequence* _frames = nullptr;  // owned by the resource manager
    EffectList* _effectList = nullptr;

private:
    // The bubbles start beside the fish's mouth, on the side it swims to.
    void PlaceBubbles(const Vec3& p, const Vec3& along);
    // base y plus a small random wobble per key, from x -200 rightwards or from 1000 leftwards.
    void LayPath(float baseY, float wobble);
};

// The frame sequence "fish" + kind of the resource manager's pool, or null.
TextureSequence* FindFishFrames(int kind);

// The bound texture on the quad p (u 0, v 0), p + along (1, 0), p + side (0, 1), p + along + side (1, 1),
// in the colour; the vertex colour is opaque white afterwards.
void DrawFishQuad(const Vec3& p, const Vec3& along, const Vec3& side, const Color& color);

// The menu's background fish: "numOfFishes" of the element (0 when absent; at most kMaxBackgroundFish, logged),
// each started with InitBackground without the wide flag.
constexpr int kMaxBackgroundFish = 1000;
std::vector<Fish> MakeBackgroundFish(const TiXmlElement& root);
