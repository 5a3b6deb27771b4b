/*
 * Wraps the render device's world-matrix stack: MatrixScope pushes on creation and pops on
 * destruction, and the free functions apply translate, rotate and scale steps to the current
 * matrix.
 */
#include "game/backgrounds/SpriteMatrix.h"

#include "render/RenderDevice.h"

using Render::g_RenderDevice;

MatrixScope::MatrixScope()
{
    // The world matrix is selected again before pushing and before popping, so the pair stays
    // balanced even if another mode was chosen in between.
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    g_RenderDevice.PushMatrix();
}

MatrixScope::~MatrixScope()
{
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    g_RenderDevice.PopMatrix();
}

void TranslateBy(float x, float y)
{
    const float xyz[3] = {x, y, 0.0f};
    g_RenderDevice.Translate(xyz);
}

void RotateBy(float degrees)
{
    const float zAxis[3] = {0.0f, 0.0f, 1.0f};
    g_RenderDevice.Rotate(zAxis, degrees);
}

void RotateAbout(float x, float y, float degrees)
{
    // Moving to the point, rotating and moving back turns about (x, y) rather than the origin.
    TranslateBy(x, y);
    RotateBy(degrees);
    TranslateBy(-x, -y);
}

void ScaleAbout(float x, float y, float sx, float sy)
{
    TranslateBy(x, y);
    g_RenderDevice.Scale(sx, sy, 1.0f);
    TranslateBy(-x, -y);
}
