#pragma once

// The D3DX matrix helpers the game uses. Matrices are row-major with row vectors: a point is
// multiplied on the left and the translation sits in the fourth row. The memory layout equals
// OpenGL's column-major layout of the same transform.

struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DXMATRIX : D3DMATRIX {
    D3DXMATRIX() : D3DMATRIX{} {}
    D3DXMATRIX(const D3DMATRIX& other) : D3DMATRIX(other) {}
    float& operator()(int row, int column) { return m[row][column]; }
    float operator()(int row, int column) const { return m[row][column]; }
};

struct D3DXVECTOR3 {
    float x, y, z;
};

struct D3DXVECTOR4 {
    float x, y, z, w;
};

bool operator==(const D3DMATRIX& a, const D3DMATRIX& b);
inline bool operator!=(const D3DMATRIX& a, const D3DMATRIX& b) { return !(a == b); }
// a * b: a applies first.
D3DXMATRIX operator*(const D3DMATRIX& a, const D3DMATRIX& b);

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
inline D3DXMATRIX IdentityMatrix()
{
    D3DXMATRIX m;
    return *D3DXMatrixIdentity(&m);
}
bool D3DXMatrixIsIdentity(const D3DMATRIX* matrix);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
// A turn by angle radians about the axis; about (0, 0, 1) a positive angle turns x towards y.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle);
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                             float zNear, float zFar);
// (x, y, z, 1) times the matrix.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* matrix);
