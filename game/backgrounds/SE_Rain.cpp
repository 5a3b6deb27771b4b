/*
 * Runs rain in timed spells: the constructor reads the settings and, if "state" is 1, starts
 * raining at once. Update switches between a dry wait and a rain spell, advancing each drop's
 * progress while it rains. Draw places each drop between its start and end points by that
 * progress. When a drop lands or leaves the screen, Draw adds a splash effect, capped at "peMax"
 * live effects, and replaces the drop in place. Drops exist only while a spell runs.
 */
#include "game/backgrounds/SE_Rain.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "gui/EffectList.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <cmath>

namespace {
// More drops than this are a data mistake.
constexpr int kMaxDrops = 5000;
}

SE_Rain::SE_Rain(const TiXmlElement& element) : Sprite(element)
{
    ReadXmlInt(&element, "n", &_count);
    ReadAttributeFloat(&element, "x1", &_x1);
    ReadAttributeFloat(&element, "x2", &_x2);
    ReadAttributeFloat(&element, "xa", &_xa);
    ReadAttributeFloat(&element, "y1", &_y1);
    ReadAttributeFloat(&element, "y2", &_y2);
    ReadAttributeFloat(&element, "v", &_v);
    ReadXmlInt(&element, "peMax", &_peMax);
    ReadAttributeFloat(&element, "pe_x", &_peX);
    ReadAttributeFloat(&element, "pe_y", &_peY);
    ReadXmlString(&element, "pe_name", &_peName);
    ReadAttributeFloat(&element, "dx", &_splashDx);
    ReadXmlInt(&element, "r", &_r);
    ReadXmlInt(&element, "g", &_g);
    ReadXmlInt(&element, "b", &_b);
    ReadAttributeFloat(&element, "tdW", &_dryDuration);
    ReadAttributeFloat(&element, "tdR", &_rainDuration);
    ReadXmlInt(&element, "state", &_state);
    // Out-of-range counts are logged and clamped, so a negative or huge "n" gives 0 or 5000 drops.
    if (_count < 0 || _count > kMaxDrops) {
        LogError("Backgrounds: rain \"" + _name + "\" with a bad drop count " + std::to_string(_count));
        _count = std::clamp(_count, 0, kMaxDrops);
    }
    // A rain element can start mid-spell; the dry timer then first runs only after this spell
    // ends.
    if (_state == 1)
        StartSpell();
}

SE_Rain::Drop SE_Rain::NewDrop() const
{
    Drop drop{};
    drop.sx = RandomFloat(_x1, _x2);
    // The slant grows with the start x. For example, sx = 400 and xa = 0.5 with factor 1.0 give ex
    // = 600.
    drop.ex = drop.sx + _xa * drop.sx * RandomFloat(0.95f, 1.15f);
    drop.sy = _y1 * RandomFloat(0.9f, 1.1f);
    drop.ey = _y2 * RandomFloat(0.9f, 1.1f);
    drop.speed = _v * RandomFloat(0.9f, 1.1f);
    drop.progress = 0.0f;
    return drop;
}

void SE_Rain::StartSpell()
{
    _drops.clear();
    for (int i = 0; i < _count; ++i)
        _drops.push_back(NewDrop());
}

void SE_Rain::Update(float dt)
{
    // State 0 is dry. With "tdW" at 0, rain starts on the first Update.
    if (_state == 0) {
        _dryTime += dt;
        if (_dryTime >= _dryDuration) {
            _rainTime = 0.0f;
            _state = 1;
            StartSpell();
        }
        return;
    }
    // Progress is not capped at 1 here; Draw replaces a drop once it passes its end.
    for (Drop& drop : _drops)
        drop.progress += dt * drop.speed;
    _rainTime += dt;
    // Ending a spell drops all drops, so Draw has nothing to place until the next spell.
    if (_rainTime >= _rainDuration) {
        _state = 0;
        _dryTime = 0.0f;
        _drops.clear();
    }
}

void SE_Rain::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const float width = PaddedWidth();
    const float height = PaddedHeight();
    const auto byte = [](int value) { return unsigned(std::clamp(value, 0, 255)); };
    // Packs alpha, red, green and blue into the top-to-bottom bytes, each clamped to 0..255.
    const unsigned color = byte(_alpha) << 24 | byte(_r) << 16 | byte(_g) << 8 | byte(_b);
    for (Drop& drop : _drops) {
        const float cx = drop.sx + (drop.ex - drop.sx) * drop.progress;
        const float cy = drop.sy + (drop.ey - drop.sy) * drop.progress;
        const float startX = drop.sx;
        const float startY = drop.sy;
        // With y up, the drop lands when cy reaches ey. Leaving past the right edge replaces it
        // without a splash.
        if (cx >= kVirtualScreenWidth || cy <= drop.ey) {
            if (cy <= drop.ey && _effects->Size() < size_t(std::max(_peMax, 0)))
                _effects->AddEffect(_peName)->SetPosition(_peX + cx + _splashDx, _peY + cy);
            drop = NewDrop();
        }
        if (_texture) {
            device.SetVertexColor(color);
            MatrixScope scope;
            // The run is at least 5 so the tilt never divides by zero or a tiny step.
            const float run = std::max(cx - startX, 5.0f);
            RotateAbout(cx + width / 2.0f, cy + height / 2.0f, std::atan((cy - startY) / run) * 180.0f / kRoughPi);
            _texture->Bind();
            device.DrawTexture(TruncToInt(cx), TruncToInt(cy), ImageWidth(), ImageHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
        }
        _effects->DrawAll();
        device.SetVertexColor(0xFFFFFFFF);
    }
}
