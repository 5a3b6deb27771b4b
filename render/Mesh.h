#pragma once

// Prepared vertices of the render device's format, with the counts to draw them and an optional
// vertex buffer they are copied into. Copies share the vertex buffer; the last mesh holding it releases it.

#include <vector>

#include "render/RenderDevice.h"

class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(const Mesh& other);
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh();

    // Every array empty, every count 0, no vertex buffer.
    void Clear();
    // Vertex count n, the vertex array resized to n and a device vertex buffer of n vertices made for it
    // (none without a device), in place of the one it had.
    void SetVertexCount(int n);
    void SetQuadCount(int quads) { SetVertexCount(6 * quads); }

    void ReleaseVertexBuffer();

    IDirect3DVertexBuffer8* _vertexBuffer = nullptr;
    int _vertexCount = 0;     // vertices to fill and draw as a triangle list
    int _primitiveCount = 0;  // triangles of the strip drawn by DrawMeshStrip
    std::vector<Render::Vertex> _vertices;
};

// The batches the particle systems and the field effects draw their quads through.
extern Mesh g_ParticleMesh;
extern Mesh g_EffectBatchMesh;

// Called once by RenderDevice::Init: 600 particle vertices, 3000 field-effect vertices.
void InitParticleMesh();
void InitEffectBatchMesh();
