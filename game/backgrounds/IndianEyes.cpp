/*
 * A sprite that cycles through four steps: a countdown, a 0.3 s fade, a swap of its open flag, and
 * a new countdown. Draw tints the texture with the current _alpha.
 */
#include "game/backgrounds/IndianEyes.h"

#include "foundation/Random.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

#include <algorithm>

namespace {
constexpr float kFadeSeconds = 0.3f;
}

IndianEyes::IndianEyes(const TiXmlElement& element) : Sprite(element), _wait(RandomFloat(10.0f, 15.0f))
{
    _alpha = 0;
}

void IndianEyes::Update(float dt)
{
    if (_wait > 0.0f) {
        _wait -= dt;
        return;
    }
    if (_fadeTime <= kFadeSeconds) {
        _fadeTime += dt;
        const float q = std::clamp(_fadeTime / kFadeSeconds, 0.0f, 1.0f);
        // While _open is true the fade runs from 255 down to 0; while it is false it runs from 0
        // up to 255. For example, halfway through a fade-in, q = 0.5 gives an alpha of 127.
        _alpha = _open ? int((1.0f - q) * 255.0f) : int(q * 255.0f);
        return;
    }
    // A fade-in has just ended while _open is still false, so the wait is the fixed 5 s of open
    // eyes. After a fade-out the wait is a random 10 to 15 s.
    _wait = _open ? RandomFloat(10.0f, 15.0f) : 5.0f;
    _fadeTime = 0.0f;
    _open = !_open;
}

void IndianEyes::Draw()
{
    if (!_texture)
        return;
    Render::g_RenderDevice.SetVertexColor(WhiteWithAlpha(_alpha));
    _texture->Bind();
    _texture->DrawAt(GamePoint{_x, _y});
    Render::g_RenderDevice.SetVertexColor(0xFFFFFFFF);
}
