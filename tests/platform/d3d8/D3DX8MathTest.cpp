/*
 * Checks the D3DX math helpers: that a matrix product applies its left matrix first, that an
 * unnormalised axis still gives a proper rotation, and that the off-centre right-handed
 * perspective maps the menu scene's corners to the edges of clip space.
 */
#include <gtest/gtest.h>

#include "platform/d3d8/D3DX8Math.h"

namespace {

// Transforms the point (x, y, z) with w = 1 through m and returns the four components, w included.
D3DXVECTOR4 Apply(const D3DXMATRIX& m, float x, float y, float z)
{
    const D3DXVECTOR3 v{x, y, z};
    D3DXVECTOR4 out;
    return *D3DXVec3Transform(&out, &v, &m);
}

TEST(D3DXMath, RotationAboutZTurnsCounterClockwiseWithYUp)
{
    D3DXMATRIX m;
    const D3DXVECTOR3 axis{0.0f, 0.0f, 2.0f};  // not normalised on purpose
    // A quarter turn about +z takes (1, 0, 0) to (0, 1, 0).
    D3DXMatrixRotationAxis(&m, &axis, 6.2831855f / 4.0f);
    const D3DXVECTOR4 p = Apply(m, 1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
}

TEST(D3DXMath, ProductAppliesLeftMatrixFirst)
{
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, 2.0f, 2.0f, 2.0f);
    D3DXMatrixTranslation(&move, 10.0f, 0.0f, 0.0f);
    // Scaling first: 1 -> 2 -> 12; moving first: 1 -> 11 -> 22.
    EXPECT_FLOAT_EQ(Apply(scale * move, 1.0f, 0.0f, 0.0f).x, 12.0f);
    EXPECT_FLOAT_EQ(Apply(move * scale, 1.0f, 0.0f, 0.0f).x, 22.0f);
}

TEST(D3DXMath, PerspectiveOffCenterMapsTheMenuSceneCorners)
{
    // The main menu's fish scene: (-4, 4, -3, 3, 4, 1000) viewing a world moved by (-400, -300, -400).
    D3DXMATRIX projection, world;
    D3DXMatrixPerspectiveOffCenterRH(&projection, -4.0f, 4.0f, -3.0f, 3.0f, 4.0f, 1000.0f);
    D3DXMatrixTranslation(&world, -400.0f, -300.0f, -400.0f);
    // The world move is applied first, then the projection.
    const D3DXMATRIX m = world * projection;
    const D3DXVECTOR4 origin = Apply(m, 0.0f, 0.0f, 0.0f);
    const D3DXVECTOR4 corner = Apply(m, 800.0f, 600.0f, 0.0f);
    // Dividing by w gives clip coordinates: the origin lands at (-1, -1) and (800, 600) at (1, 1).
    EXPECT_NEAR(origin.x / origin.w, -1.0f, 1e-5f);
    EXPECT_NEAR(origin.y / origin.w, -1.0f, 1e-5f);
    EXPECT_NEAR(corner.x / corner.w, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y / corner.w, 1.0f, 1e-5f);
    // At depth 400, between near 4 and far 1000, the depth lies inside 0..1.
    EXPECT_GT(origin.z / origin.w, 0.0f);
    EXPECT_LT(origin.z / origin.w, 1.0f);
}

}  // namespace
