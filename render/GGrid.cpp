/*
 * Keeps a deformable grid of nodes over one texture and draws it cell by cell as coloured,
 * textured quads. Build lays the nodes at rest from cols and rows alone, and SetTexture only
 * records the texture and its size, so either can change without the other. Subclasses move and
 * colour the nodes. Draw places each node at its resting point scaled by that size plus its pixel
 * offset, and scales its colour by the grid's factors.
 */
#include "render/GGrid.h"

#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"

#include <algorithm>

using Render::g_RenderDevice;

namespace {

float Clamp01(float value)
{
    // NaN becomes 0.
    return value > 1.0f ? 1.0f : value > 0.0f ? value : 0.0f;
}

std::uint8_t Scaled(std::uint8_t byte, float factor)
{
    // Example: byte 200 at factor 0.5 gives 100. The result truncates, so 255 at 0.999 gives 254.
    return std::uint8_t(float(byte) * Clamp01(factor));
}

} // namespace

GGrid::GGrid(RectangleTexture* texture_, unsigned cols_, unsigned rows_) : visible(true), cols(cols_), rows(rows_)
{
    SetTexture(texture_);
    Build();
}

void GGrid::Init(RectangleTexture* texture_, unsigned cols_, unsigned rows_)
{
    SetTexture(texture_);
    cols = cols_;
    rows = rows_;
    Build();
    visible = true;
}

void GGrid::SetTexture(RectangleTexture* texture_)
{
    texture = texture_;
    width = texture ? texture->_width : 0;
    height = texture ? texture->_height : 0;
}

void GGrid::SetSize(unsigned cols_, unsigned rows_)
{
    cols = cols_;
    rows = rows_;
    Build();
}

void GGrid::SetColor(float alpha_, float red_, float green_, float blue_)
{
    alpha = Clamp01(alpha_);
    red = Clamp01(red_);
    green = Clamp01(green_);
    blue = Clamp01(blue_);
}

Color GGrid::GetColor() const
{
    return Color(Scaled(255, red), Scaled(255, green), Scaled(255, blue), Scaled(255, alpha));
}

GridNode& GGrid::GetNode(unsigned column, unsigned row)
{
    if (column < nodes.size() && row < nodes[column].size())
        return nodes[column][row];
    LogError("Grid node (" + std::to_string(column) + ", " + std::to_string(row) + ") lies outside the " +
             std::to_string(cols) + " x " + std::to_string(rows) + " grid");
    // One shared node, reset on each bad call, so writes through it change nothing drawn, and a
    // reference kept from an earlier bad call is cleared by the next one.
    static GridNode scratch;
    scratch = GridNode();
    return scratch;
}

void GGrid::Build()
{
    // A grid without cells still gets its nodes, at place 0 instead of a division by zero.
    std::vector<std::vector<GridNode>> built(size_t(cols) + 1, std::vector<GridNode>(size_t(rows) + 1));
    for (unsigned i = 0; i <= cols; ++i) {
        for (unsigned j = 0; j <= rows; ++j) {
            GridNode& node = built[i][j];
            node.u = cols ? float(i) / float(cols) : 0.0f;
            node.v = rows ? float(j) / float(rows) : 0.0f;
        }
    }
    nodes.swap(built);
}

void GGrid::Draw(int x, int y)
{
    if (!visible || !texture)
        return;
    texture->Bind();
    g_RenderDevice.PushMatrix();
    const float origin[3] = {float(x), float(y), 0.0f};
    g_RenderDevice.Translate(origin);
    const float w = float(width);
    const float h = float(height);
    // Subclasses may have replaced the nodes: only cells whose four corners exist are drawn.
    const unsigned drawnCols = std::min<size_t>(cols, nodes.empty() ? 0 : nodes.size() - 1);
    for (unsigned j = 0; j < rows; ++j) {
        for (unsigned i = 0; i < drawnCols; ++i) {
            // A node column shorter than j + 2 lacks this cell's top corners.
            if (nodes[i].size() <= j + 1 || nodes[i + 1].size() <= j + 1)
                continue;
            const GridNode* corner[4] = {&nodes[i][j], &nodes[i + 1][j], &nodes[i][j + 1], &nodes[i + 1][j + 1]};
            D3DXVECTOR3 positions[4];
            Color colours[4];
            for (int k = 0; k < 4; ++k) {
                const GridNode& n = *corner[k];
                // The translation already moved the origin to (x, y), so only the node's own place
                // is added here.
                positions[k] = D3DXVECTOR3{n.u * w + n.dx, n.v * h + n.dy, 0.0f};
                colours[k] = Color(Scaled(n.colour.r, red), Scaled(n.colour.g, green), Scaled(n.colour.b, blue),
                                   Scaled(n.colour.a, alpha));
            }
            // Texture coordinates come from the resting u and v of three corners only, so each
            // quad samples an axis-aligned texture rectangle however far the nodes move.
            g_RenderDevice.DrawTextureQuadColored(positions, colours, corner[0]->u, corner[1]->u, corner[0]->v,
                                                  corner[2]->v);
        }
    }
    g_RenderDevice.PopMatrix();
}
