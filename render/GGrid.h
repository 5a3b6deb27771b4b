#pragma once

#include "foundation/Color.h"

#include <vector>

class RectangleTexture;

// A corner of a grid cell: its place in the texture (0..1), its offset in pixels from where it rests, and
// its colour.
struct GridNode {
    float u = 0.0f;
    float v = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    Color colour;
};

// One texture drawn as cols x rows cells whose corner nodes can be moved and coloured one by one, so a
// picture can wave, bend or fade piece by piece. Subclasses animate the nodes in Update; the base keeps
// them and draws them.
class GGrid {
public:
    GGrid() = default;
    // Visible, with the texture (may be null) and the nodes built.
    GGrid(RectangleTexture* texture, unsigned cols, unsigned rows);
    GGrid(const GGrid&) = default;
    GGrid& operator=(const GGrid&) = default;
    virtual ~GGrid() = default;

    virtual void Update(float seconds) = 0;
    // The grid's origin (its lower-left corner) at (x, y).
    virtual void Draw(int x, int y);

    void Init(RectangleTexture* texture, unsigned cols, unsigned rows);
    // Keeps the nodes: the same grid is stretched over the new texture's size.
    void SetTexture(RectangleTexture* texture);
    void SetSize(unsigned cols, unsigned rows);
    // Each factor clamped to 0..1.
    void SetColor(float alpha, float red, float green, float blue);
    Color GetColor() const;
    // Indices outside the grid give a scratch node, with an error line.
    GridNode& GetNode(unsigned column, unsigned row);
    std::vector<std::vector<GridNode>>& GetNodes() { return nodes; }
    void ResetTime() { time = 0.0f; }

    bool visible = false;
    RectangleTexture* texture = nullptr;  // not owned
    int height = 0;
    int width = 0;
    unsigned cols = 0;
    unsigned rows = 0;
    // cols + 1 columns of rows + 1 nodes; node (i, j) rests at the texture point (i / cols, j / rows).
    std::vector<std::vector<GridNode>> nodes;
    float alpha = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float time = 0.0f;  // the subclasses' animation clock

protected:
    void Build();
};
