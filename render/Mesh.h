#pragma once

// Prepared vertices of the render device's format, with the counts to draw them and an optional
// vertex buffer they are copied into. Copies share the vertex buffer, which nothing releases.

#include <array>
#include <cstdint>
#include <vector>

#include "render/RenderDevice.h"

class Mesh {
public:
    Mesh() = default;

    // Every array empty, every count 0, no vertex buffer.
    void Clear();
    // Vertex count n, the vertex array resized to n and a device vertex buffer of n vertices made for it.
    void SetVertexCount(int n);
    void SetQuadCount(int quads) { SetVertexCount(6 * quads); }

    IDirect3DVertexBuffer8* _vertexBuffer = nullptr;
    std::vector<std::uint16_t> _indices;
    std::vector<std::array<std::uint32_t, 3>> _faces;
    int _vertexCount = 0;  // vertices to fill and draw as a triangle list
    int _secondCount = 0;
    int _primitiveCount = 0;  // triangles of the strip drawn by DrawMeshStrip
    std::vector<std::array<float, 3>> _positions;
    std::vector<std::array<float, 9>> _faceNormals;
    std::vector<std::array<float, 3>> _texCoords;
    std::vector<std::array<std::uint32_t, 3>> _texFaces;
    std::vector<Render::Vertex> _vertices;
    bool _hasNormals = false;
    bool _secondFlag = false;
    int _texCoordCount = 0;
};

// The batches the particle systems and the field effects draw their quads through.
extern Mesh g_ParticleMesh;
extern Mesh g_EffectBatchMesh;

// Called once by RenderDevice::Init: 600 particle vertices, 3000 field-effect vertices.
void InitParticleMesh();
void InitEffectBatchMesh();
