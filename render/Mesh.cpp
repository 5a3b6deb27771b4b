/*
 * Owns a mesh's vertex array and one reference to a device vertex buffer: copies AddRef it, moves
 * hand it over and leave the source null, and every drop goes through ReleaseVertexBuffer. It also
 * defines the two shared batch meshes and sizes them.
 */
#include "render/Mesh.h"

#include <utility>

Mesh g_ParticleMesh;
Mesh g_EffectBatchMesh;

Mesh::Mesh(const Mesh& other)
    : _vertexBuffer(other._vertexBuffer), _vertexCount(other._vertexCount), _primitiveCount(other._primitiveCount),
      _vertices(other._vertices)
{
    if (_vertexBuffer)
        _vertexBuffer->AddRef();
}

Mesh::Mesh(Mesh&& other) noexcept
    : _vertexBuffer(std::exchange(other._vertexBuffer, nullptr)), _vertexCount(other._vertexCount),
      _primitiveCount(other._primitiveCount), _vertices(std::move(other._vertices))
{
}

Mesh& Mesh::operator=(const Mesh& other)
{
    // Copies into a temporary, which AddRefs, then move-assigns, which releases the buffer held
    // before.
    if (this != &other)
        *this = Mesh(other);
    return *this;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept
{
    if (this != &other) {
        ReleaseVertexBuffer();
        _vertexBuffer = std::exchange(other._vertexBuffer, nullptr);
        _vertexCount = other._vertexCount;
        _primitiveCount = other._primitiveCount;
        _vertices = std::move(other._vertices);
    }
    return *this;
}

Mesh::~Mesh()
{
    ReleaseVertexBuffer();
}

void Mesh::ReleaseVertexBuffer()
{
    if (_vertexBuffer)
        _vertexBuffer->Release();
    // Nulled so a later call or the destructor does not release it twice.
    _vertexBuffer = nullptr;
}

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
    ReleaseVertexBuffer();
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
