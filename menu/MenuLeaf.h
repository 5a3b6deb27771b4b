#pragma once

#include "render/SplineRibbon.h"

#include <vector>

class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// Leaves drawn as ribbons along three spine points: they sway about a pivot and flick when the mouse
// passes quickly over them.
class MenuLeaf {
public:
    struct SpinePoint {
        float restX = 0.0f, restY = 0.0f;
        float x = 0.0f, y = 0.0f;
        float halfWidth = 0.0f;
    };
    struct Leaf {
        RectangleTexture* texture = nullptr;
        int x = 0, y = 0;
        int pivotX = 0, pivotY = 0;
        int hitX = 0, hitY = 0, hitW = 0, hitH = 0;
        SpinePoint spine[3];  // left, middle, right
        float phase = 0.0f;
        bool kicking = false;
        float kickAmplitude = 0.0f, kickTime = 0.0f, kickOffset = 0.0f;
        int bendAxis = 1;  // 0: the middle bends in x, 1: in y
    };

    void Load(const TiXmlElement& item);
    void Update(float dt);
    void Draw() const;

    std::vector<Leaf>& Leaves() { return _leaves; }

private:
    std::vector<Leaf> _leaves;
};

// A liana hanging through a chain of nodes, drawn as a ribbon; it swings when the mouse moves sideways
// across it.
class MenuLiana {
public:
    struct Node {
        float restX = 0.0f, restY = 0.0f, halfWidth = 0.0f;
        float x = 0.0f, y = 0.0f;
    };

    void Load(const TiXmlElement& item);
    void Update(float dt);
    void Draw();

    bool Loaded() const { return _loaded; }
    const std::vector<Node>& Nodes() const { return _nodes; }
    float Swing() const { return _swing; }
    float SwingVelocity() const { return _swingVelocity; }

private:
    bool _loaded = false;
    RectangleTexture* _texture = nullptr;
    int _x = 0, _y = 0;
    std::vector<Node> _nodes;
    SplineRibbon _ribbon;
    float _time = 0.0f;
    float _swing = 0.0f;
    float _swingVelocity = 0.0f;
    float _previousSwingVelocity = 0.0f;
};

} // namespace MainMenu
