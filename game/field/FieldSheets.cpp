/*
 * Computes texture corners for frames on the 256-pixel chip and object sheets, and finds textures
 * by "#"-prefixed id in the global resource manager. Also wraps the render device's colour, blend
 * and matrix calls so they take plain numbers. DrawFrame and DrawPicture draw with the colour and
 * blend mode left on the device, so callers set SetColour or SetAlpha and Additive before drawing.
 */
#include "game/field/FieldSheets.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

namespace FieldSheets {

Corner ChipFrame(int frame)
{
    // Frame 7 lies in column 1, row 1: u = 40/256 ≈ 0.156, v = 1 - 2·40/256 = 0.6875. The v side
    // counts rows down from the sheet's top edge.
    return {float(frame % 6) * 40.0f / 256.0f, 1.0f - float(frame / 6 + 1) * 40.0f / 256.0f};
}

Corner ObjectFrame(int frame)
{
    // The object sheet's corner is raised by 2/256. Frame 0 gets v = 1 - 42/256 + 2/256 = 1 -
    // 40/256.
    return {float(frame % 6) * 42.0f / 256.0f, 1.0f - float(frame / 6 + 1) * 42.0f / 256.0f + 2.0f / 256.0f};
}

RectangleTexture* Texture(const std::string& name)
{
    // A leading "#" is stripped, so "#gem" and "gem" look up the same id; the lookup below adds it
    // back.
    const std::string id = !name.empty() && name[0] == '#' ? name.substr(1) : name;
    // No name is no picture (a slot not set up yet): nothing to report.
    if (id.empty())
        return nullptr;
    if (g_ResourceManager._textures.Find(id))
        return g_ResourceManager.GetTexture("#" + id);
    // The set lives for the whole program, so each missing id is logged at most once, however many
    // frames ask for it.
    static std::set<std::string> reported;
    if (reported.insert(id).second)
        LogError("Field: no texture \"#" + id + "\"");
    return nullptr;
}

RectangleTexture* LoadedTexture(const char* id)
{
    return g_ResourceManager._textures.Find(id) ? g_ResourceManager.GetTexture(std::string("#") + id) : nullptr;
}

bool Bind(RectangleTexture* texture)
{
    if (!texture)
        return false;
    texture->Bind();
    return true;
}

void DrawPicture(RectangleTexture* texture, int x, int y)
{
    if (!Bind(texture))
        return;
    Render::g_RenderDevice.DrawTexture(x, y, texture->GetWidth(), texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
}

void DrawFrame(Corner corner, int c)
{
    const float extent = float(c) / 256.0f;
    // The quad is centred on the origin. For c = 40 it spans (-20, -20, 40, 40) with a texture
    // extent of 40/256. For an odd c such as 41, c/2 truncates to 20, so the quad runs from -20 to
    // 21.
    Render::g_RenderDevice.DrawTexture(-(c / 2), -(c / 2), c, c, corner.u, corner.u + extent, corner.v,
                                       corner.v + extent);
}

void SetAlpha(int alpha)
{
    SetColour(255, 255, 255, alpha);
}

void SetColour(int r, int g, int b, int alpha)
{
    const auto byte = [](int v) { return D3DCOLOR(std::clamp(v, 0, 255)); };
    // Each channel is clamped first and then packed as ARGB: SetColour(300, 0, 0, 128) gives
    // 0x80FF0000.
    Render::g_RenderDevice.SetVertexColor(byte(alpha) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b));
}

int Round(float value)
{
    // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::round(value));
}

void Additive(bool on)
{
    Render::g_RenderDevice.SetBlendMode(on ? 2 : 0);
}

void Translate(float x, float y, float z)
{
    const float offset[3] = {x, y, z};
    Render::g_RenderDevice.Translate(offset);
}

void Rotate(float degrees, float ax, float ay, float az)
{
    const float axis[3] = {ax, ay, az};
    Render::g_RenderDevice.Rotate(axis, degrees);
}

} // namespace FieldSheets
