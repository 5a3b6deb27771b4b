/*
 * Draws a fan of fading light rays anchored at (x, y) and turned by "direction". The constructor
 * makes "n" rays with random progress and zero peak alpha, so each stays invisible until its first
 * wrap. Update advances every ray; on reaching 1 it restarts the ray with a new speed, angle,
 * turning speed and peak alpha. Draw turns progress into a rise-and-fall factor that sets both the
 * alpha and the length of the ray's outer half.
 */
#include "game/backgrounds/SE_Ray.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <cmath>

namespace {
// More rays than this are a data mistake.
constexpr int kMaxRays = 1000;
}

SE_Ray::SE_Ray(const TiXmlElement& element) : Sprite(element)
{
    int count = 0;
    // A missing "n" is logged and leaves 0 rays.
    if (!ReadXmlInt(&element, "n", &count))
        LogError("Backgrounds: rays \"" + _name + "\" without \"n\"");
    if (count < 0 || count > kMaxRays) {
        LogError("Backgrounds: rays \"" + _name + "\" with a bad count " + std::to_string(count));
        count = std::clamp(count, 0, kMaxRays);
    }
    ReadAttributeFloat(&element, "x", &_rayX);
    ReadAttributeFloat(&element, "y", &_rayY);
    ReadAttributeFloat(&element, "aMin", &_aMin);
    ReadAttributeFloat(&element, "aMax", &_aMax);
    ReadAttributeFloat(&element, "sMax", &_sMax);
    ReadAttributeFloat(&element, "direction", &_direction);
    ReadAttributeFloat(&element, "sunradius", &_sunRadius);
    std::string renderMode;
    ReadXmlString(&element, "renderMode", &renderMode);
    // Any render mode other than "add" keeps normal blending.
    _additive = renderMode == "add";
    for (int i = 0; i < count; ++i)
        _rays.push_back(Ray{RandomFloat(0.0f, 1.0f)});
}

void SE_Ray::Update(float dt)
{
    for (Ray& ray : _rays) {
        ray.progress += dt * ray.speed;
        if (ray.progress >= 1.0f) {
            ray.progress = 0.0f;
            // A speed of 0.1 to 0.2 gives each ray a life of 5 to 10 time units.
            ray.speed = RandomFloat(0.1f, 0.2f);
            ray.angle = RandomFloat(_aMin, _aMax);
            ray.angularSpeed = RandomFloat(-3.0f, 3.0f);
            ray.peakAlpha = RandomFloat(0.1f, 0.45f);
        } else {
            ray.angle += dt * ray.angularSpeed;
        }
    }
}

void SE_Ray::Draw()
{
    if (!_texture)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int w = ImageWidth();
    const int h = ImageHeight();
    _texture->Bind();
    MatrixScope fan;
    TranslateBy(_rayX, _rayY);
    RotateBy(_direction);
    for (const Ray& ray : _rays) {
        // The factor q runs 0, 1, 0 over one life. For example, progress 0.25 gives q = 0.5.
        const float q = 0.5f - 0.5f * std::cos(2.0f * kRoughPi * ray.progress);
        const float rayAngle = ray.angle + _direction;
        // For example, peak 0.4 gives 102 at full, and 51 at q = 0.5.
        const int alpha = std::clamp(int(float(int(ray.peakAlpha * 255.0f)) * q), 0, 255);
        if (_additive)
            device.SetBlendMode(2);
        device.SetVertexColor(WhiteWithAlpha(alpha));
        {
            MatrixScope one;
            const float theta = kPi / 2.0f - rayAngle / 180.0f * kPi;
            TranslateBy(std::cos(theta) * float(h) * 0.5f, -std::sin(theta) * float(h) * 0.5f);
            RotateBy(rayAngle);
            // The inner half is always drawn whole. The outer half stretches from 0 to full width
            // with q, so the ray grows and shrinks.
            device.DrawTexture(0, 0, w / 2, h, 0.0f, 0.5f, 0.0f, 1.0f);
            device.DrawTexture(w / 2, 0, int(float(w) * q), h, 0.5f, 1.0f, 0.0f, 1.0f);
        }
        // Blend mode and colour are restored after each ray so the next sprite starts plain.
        device.SetBlendMode(1);
        device.SetVertexColor(0xFFFFFFFF);
    }
}
