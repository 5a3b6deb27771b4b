#include "render/Mesh.h"

Mesh g_ParticleMesh;
Mesh g_EffectBatchMesh;

void Mesh::Clear()
{
    *this = Mesh();
}

void Mesh::SetVertexCount(int n)
{
    if (n < 0)
        n = 0;
    _vertexCount = n;
    _vertices.resize(static_cast<std::size_t>(n));
    Render::g_RenderDevice.CreateVertexBuffer(*this, n);
}

void InitParticleMesh()
{
    g_ParticleMesh.SetVertexCount(600);
}

void InitEffectBatchMesh()
{
    g_EffectBatchMesh.SetVertexCount(3000);
}
