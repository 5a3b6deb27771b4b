/*
 * Ties board effects to their field's lifetime and provides drawing helpers for them. Each effect
 * holds the field's shared handle, which the field's destructor nulls. A null handle makes Field()
 * return null and IsFinished true. The effect registers in the field's effect list on creation and
 * leaves it on destruction. The free functions fill batch quads, find registered textures, start
 * and stop particle effects on the field widget, and refill spline curves.
 */
#include "game/field/GameEffect.h"

#include "foundation/SplinePath.h"
#include "game/field/GameField.h"
#include "gui/EffectList.h"
#include "gui/EffectObserver.h"
#include "gui/ParticleEffectRunner.h"
#include "render/Mesh.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

namespace {

std::string EffectName(const GameField* field, const std::string& baseName)
{
    return field ? field->ControllerName(baseName) : baseName;
}

} // namespace

GameEffect::GameEffect(const std::string& baseName, float speed, GameField* field)
    : IController(EffectName(field, baseName), speed)
{
    // Without a field the effect keeps its bare name and no handle, so it is finished from the
    // start and its destructor removes nothing.
    if (!field)
        return;
    _handle = field->Handle();
    Watch(field);
    field->Effects().AddEffect(this);
}

GameEffect::~GameEffect()
{
    // A destroyed field has already dropped its effects, so only a live one is told.
    if (GameField* field = Field())
        field->Effects().RemoveEffect(this);
}

Vec3f& LerpVec3(Vec3f& out, const Vec3f& a, const Vec3f& b, float t)
{
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.z = a.z + (b.z - a.z) * t;
    return out;
}

void SetQuad(Mesh& mesh, int i, float x, float y, float w, float h, QuadColour colour, float uMin, float uMax,
             float vMin, float vMax)
{
    // Quad i takes vertices 6i .. 6i + 5; for example i = 2 needs at least 18 vertices.
    if (i < 0 || std::size_t(6 * i + 6) > mesh._vertices.size())
        return;
    // Alpha goes in the top byte, then red, green, blue.
    const D3DCOLOR argb = D3DCOLOR(colour.a) << 24 | D3DCOLOR(colour.r) << 16 | D3DCOLOR(colour.g) << 8 | colour.b;
    const auto vertex = [&](float vx, float vy, float u, float v) { return Render::Vertex{vx, vy, 0.0f, argb, u, v}; };
    Render::Vertex* quad = &mesh._vertices[std::size_t(6 * i)];
    quad[0] = vertex(x, y, uMin, vMin);
    // Two triangles (0, 1, 2) and (3, 4, 5) share the top-right and bottom-left corners.
    quad[1] = quad[3] = vertex(x + w, y, uMax, vMin);
    quad[2] = quad[4] = vertex(x, y + h, uMin, vMax);
    quad[5] = vertex(x + w, y + h, uMax, vMax);
}

RectangleTexture* FindEffectTexture(const std::string& name)
{
    // An unknown "#" id would make the manager load a stray texture nobody frees.
    const std::string id = !name.empty() && name[0] == '#' ? name.substr(1) : name;
    // The registry is asked by the bare id before GetTexture is called with the "#" form.
    if (id.empty() || !g_ResourceManager._textures.Find(id)) {
        LogError("Field effects: no texture \"" + name + "\"");
        return nullptr;
    }
    return g_ResourceManager.GetTexture("#" + id);
}

IEffect* StartFieldParticles(GameField* field, const std::string& name, int x, int y)
{
    if (!field)
        return nullptr;
    IEffect* effect = field->AddEffect(name);
    if (effect)
        effect->SetPosition(float(x), float(y));
    return effect;
}

void StopFieldParticles(EffectRef& effect)
{
    if (auto* runner = dynamic_cast<ParticleEffectRunner*>(g_EffectObserver.Live(effect)))
        runner->Effect().Stop();
    // The reference is cleared even when the effect had already ended.
    effect = nullptr;
}

void FillCurve(SplinePath& path, const std::vector<float>& keys, bool smooth)
{
    path.Clear();
    for (float key : keys)
        path.addKey(key);
    // Gradients are computed only for a smooth curve; otherwise CalculateGradient is not run at
    // all.
    if (smooth)
        path.CalculateGradient(false);
}
