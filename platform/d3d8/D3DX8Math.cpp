/*
 * Builds and combines D3DX matrices in the row-vector convention: each builder starts from a
 * zeroed or identity matrix and fills single entries, and products and transforms multiply a row
 * by the columns of the right-hand matrix. Equality compares each float exactly, and
 * D3DXMatrixIsIdentity relies on that comparison.
 */
#include "platform/d3d8/D3DX8Math.h"

#include <cmath>

bool operator==(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // All sixteen floats are compared exactly, so -0 equals +0, a NaN entry never compares equal,
    // and matrices that differ only by rounding count as different.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

D3DXMATRIX operator*(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DXMATRIX out;
    // Entry (r, c) is row r of a dotted with column c of b, so a row-vector point meets a first;
    // e.g. Translation(1,0,0) * Scaling(2,2,2) takes the origin to (1,0,0) and then to (2,0,0).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX();
    // The matrix is zeroed first, so only the four diagonal entries end up as 1.
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

bool D3DXMatrixIsIdentity(const D3DMATRIX* matrix)
{
    D3DXMATRIX identity;
    // Exact comparison: a matrix that is the identity only up to rounding returns false.
    return *matrix == *D3DXMatrixIdentity(&identity);
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    float x = axis->x, y = axis->y, z = axis->z;
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero-length axis is not normalised; every x, y, z term then vanishes, leaving cos(angle)
    // on the first three diagonal entries.
    if (length > 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
    const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    D3DXMatrixIdentity(out);
    // About (0, 0, 1) by pi/2: c = 0 and s = 1 give _12 = 1 and _21 = -1, so the row (1, 0, 0)
    // becomes (0, 1, 0).
    out->_11 = k * x * x + c;
    out->_12 = k * x * y + s * z;
    out->_13 = k * x * z - s * y;
    out->_21 = k * x * y - s * z;
    out->_22 = k * y * y + c;
    out->_23 = k * y * z + s * x;
    out->_31 = k * x * z + s * y;
    out->_32 = k * y * z - s * x;
    out->_33 = k * z * z + c;
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                             float zNear, float zFar)
{
    *out = D3DXMATRIX();
    // After the divide by w = -z, a view-space point at z = -zNear lands at depth 0 and one at z =
    // -zFar lands at 1; e.g. zNear 1, zFar 100 gives _33 = _43 = -100/99, so z = -1 yields z' = 0.
    out->_11 = 2.0f * zNear / (right - left);
    out->_22 = 2.0f * zNear / (top - bottom);
    out->_31 = (left + right) / (right - left);
    out->_32 = (top + bottom) / (top - bottom);
    out->_33 = zFar / (zNear - zFar);
    out->_34 = -1.0f;
    out->_43 = zNear * zFar / (zNear - zFar);
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR3 p = *v;
    out->x = p.x * m->_11 + p.y * m->_21 + p.z * m->_31 + m->_41;
    out->y = p.x * m->_12 + p.y * m->_22 + p.z * m->_32 + m->_42;
    out->z = p.x * m->_13 + p.y * m->_23 + p.z * m->_33 + m->_43;
    // w comes from the fourth column: 1 for affine matrices, and -z for the perspective matrix
    // above.
    out->w = p.x * m->_14 + p.y * m->_24 + p.z * m->_34 + m->_44;
    return out;
}
