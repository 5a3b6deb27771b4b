#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/IController.h"
#include "gui/EffectList.h"

class GameField;
class SplinePath;
class Mesh;
class RectangleTexture;

// Something that animates on a board between two stable states. The controller manager owns and updates
// it; its field draws it in one of three layers while it lives. It watches the field widget, so
// destroying the field takes the effect with it; until the manager sweeps it, it only reports finished.
class GameEffect : public IController {
public:
    GameEffect(const std::string& baseName, float speed, GameField* field);
    ~GameEffect() override;

    bool IsFinished() override { return IsGone() || _progress >= 1.0f; }
    virtual void Draw() = 0;

    int Layer() const { return _layer; }
    // The field, or null once it has been destroyed.
    GameField* Field() const { return _handle ? *_handle : nullptr; }

protected:
    // Its field is gone or the effect was killed: nothing to do but leave.
    bool IsGone() const { return _dead || IsOrphaned() || !Field(); }

    int _layer = 2;

private:
    std::shared_ptr<GameField*> _handle;
};

struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// out = a + (b - a) * t per component; returns out.
Vec3f& LerpVec3(Vec3f& out, const Vec3f& a, const Vec3f& b, float t);

struct QuadColour {
    std::uint8_t r, g, b, a;
};

// Quad i of a batch mesh as two triangles: (x, y) takes (uMin, vMin), (x + w, y + h) takes (uMax, vMax).
// An index the mesh's vertices cannot hold writes nothing.
void SetQuad(Mesh& mesh, int i, float x, float y, float w, float h, QuadColour colour, float uMin, float uMax,
             float vMin, float vMax);

// A shared texture ("#" + id) the effects draw with, or null with an error line when none is registered.
RectangleTexture* FindEffectTexture(const std::string& name);

// A particle effect of that name on the field widget at a screen point; the widget's effect list owns it.
// The effect while it runs, null without a field.
IEffect* StartFieldParticles(GameField* field, const std::string& name, int x, int y);
// A particle effect that is still running stops making particles (the last ones live out in their list);
// the holder forgets it either way.
void StopFieldParticles(EffectRef& effect);

// Refills a curve with evenly spaced keys; smooth computes the gradients, else each equals its key.
void FillCurve(SplinePath& path, const std::vector<float>& keys, bool smooth);
