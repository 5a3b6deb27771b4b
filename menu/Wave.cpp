/*
 * Builds a vertical textured strip once at load and sways it each frame. BuildStrip makes a rest
 * mesh of count + 1 rows, each with a left and a right vertex, and copies it into the drawn mesh.
 * Update rewrites only the drawn mesh's x values: rest x plus a sideways sway sampled from the
 * looped key profile at a phase that shifts along the rows. Draw places the strip at its position.
 */
#include "menu/Wave.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace {

// Far beyond any authored strip; keeps a mistyped count from building a huge mesh.
constexpr int kMaxSegments = 4096;

Render::Vertex StripVertex(float x, float y, float u, float v)
{
    return Render::Vertex{x, y, 0.0f, 0xFFFFFFFF, u, v};
}

} // namespace

void Wave::Load(const TiXmlElement& element)
{
    float width = 128.0f, height = 128.0f;
    std::int32_t count = 50;
    ReadAttributeFloat(&element, "width", &width);
    ReadAttributeFloat(&element, "height", &height);
    ReadXmlInt(&element, "count", &count);
    ReadAttributeFloat(&element, "timeScale", &_timeScale);
    // Out-of-range counts are logged and clamped, so 0 becomes 1 and 10000 becomes 4096.
    if (count < 1 || count > kMaxSegments) {
        LogError("Wave: segment count " + std::to_string(count) + " out of range");
        count = std::clamp(count, 1, kMaxSegments);
    }
    const TiXmlElement* position = element.FirstChildElement("position");
    ReadXmlInt(position, "x", &_x);
    ReadXmlInt(position, "y", &_y);
    // The strip is built before the keys are read, so an element with a bad profile still draws at
    // rest.
    BuildStrip(width, height, count);

    for (const TiXmlElement* key = element.FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        float value = 0.0f;
        ReadAttributeFloat(key, "value", &value);
        _keys.addKey(value);
    }
    // With fewer than two keys the profile is cleared, and Update then leaves every row at its
    // rest x.
    if (_keys.GetKeyCount() < 2) {
        LogError("Wave: fewer than two keys, the strip stays still");
        _keys.Clear();
        return;
    }
    // Closing the profile into a loop lets the sway wrap with the phase without a jump.
    _keys.CalculateGradient(true);
}

void Wave::BuildStrip(float width, float height, int count)
{
    _texture = GUI::GetWidgetTexture("Wave", "#VODOR");
    _restMesh.Clear();
    // For example, count 2 and height 128 give rows at y = 0, 64 and 128 with v = 0, 0.5 and 1:
    // six vertices and four triangles.
    _restMesh._vertices.reserve(static_cast<std::size_t>(2 * count + 2));
    for (int i = 0; i <= count; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(count);
        const float y = static_cast<float>(i) * height / static_cast<float>(count);
        _restMesh._vertices.push_back(StripVertex(0.0f, y, 0.0f, v));
        _restMesh._vertices.push_back(StripVertex(width, y, 1.0f, v));
    }
    _restMesh._vertexCount = 2 * count + 2;
    _restMesh._primitiveCount = 2 * count;
    // The drawn mesh starts as a copy of the rest mesh; Update only ever changes its x values.
    _mesh = _restMesh;
    _rows = count + 1;
}

void Wave::Update(float seconds)
{
    // At time scale 1 the phase goes round in 10 s. Subtracting the floor also wraps a negative
    // scale, so -0.05 becomes 0.95.
    _phase += _timeScale * seconds * 0.1f;
    if (_phase >= 1.0f || _phase < 0.0f)
        _phase -= std::floor(_phase);
    const int n = _keys.GetKeyCount();
    if (n < 2)
        return;
    const float s = 1.0f / static_cast<float>(n - 1);
    for (int k = 0; k < _rows; ++k) {
        // Each row is offset by its fraction of the strip so the sway travels along it. 1 - phase
        // and k / rows both lie within 0 to 1, so one subtraction brings p back into [0, 1).
        float p = 1.0f - _phase + static_cast<float>(k) / static_cast<float>(_rows);
        if (p >= 1.0f)
            p -= 1.0f;
        // Row 0 stays put, and the sway grows linearly to full at row 30.
        const float amplitude = std::min(static_cast<float>(k) / 30.0f, 1.0f);
        // Finds the profile segment and local parameter. With five keys s = 0.25, and p = 0.6
        // gives segment 2 at u = 0.4.
        const int i = static_cast<int>(p / s);
        const float u = (p - s * static_cast<float>(i)) / s;
        const float sway = _keys.getFrame(i, u) * amplitude;
        for (int side = 0; side < 2; ++side) {
            const std::size_t at = static_cast<std::size_t>(2 * k + side);
            // Both vertices of a row move by the same amount, so the strip keeps its width.
            _mesh._vertices[at].x = _restMesh._vertices[at].x + sway;
        }
    }
}

void Wave::Draw() const
{
    if (!_texture)
        return;
    _texture->Bind();
    g_RenderDevice.PushMatrix();
    const float at[3] = {static_cast<float>(_x), static_cast<float>(_y), 0.0f};
    g_RenderDevice.Translate(at);
    g_RenderDevice.DrawMeshStrip(_mesh);
    g_RenderDevice.PopMatrix();
}
