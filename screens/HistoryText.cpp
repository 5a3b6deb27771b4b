/*
 * Lays out a formatted text resource as one glyph per byte, each with a target position in page
 * coordinates, and animates the glyphs from the centre. While a page appears, each glyph fades in
 * after its own delay, arcs in from a random offset, wobbles, moves outward as `spread` grows, and
 * now and then a few glyphs pulse a glow. While it hides, every glyph fades out and flies further
 * outward. Load or Layout come first, then Reset, then Update each frame, with StartHide and
 * FinishAppear switching phases. Draw paints each glyph twice: once normally and once as an
 * additive glow copy.
 */
#include "screens/HistoryText.h"

#include "foundation/Random.h"
#include "foundation/TextEncoding.h"
#include "gui/Widget.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <limits>

using Render::g_RenderDevice;

namespace {

constexpr float kPi = 3.14159265f;

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

void HistoryText::Load(const TiXmlElement& page)
{
    const TiXmlElement* fromText = page.FirstChildElement("FromText");
    // Without a FromText element the previous layout is kept.
    if (!fromText)
        return;
    const char* name = fromText->Attribute("textName");
    Layout(name ? name : "");
}

void HistoryText::Layout(const std::string& textName)
{
    // Everything is cleared first, so a missing or empty text leaves a page with no glyphs, which
    // Draw skips.
    _glyphs.clear();
    _font.clear();
    _halfWidth = 0.0f;
    _halfHeight = 0.0f;
    const FormattedText* text = textName.empty() ? nullptr : FindFormattedText(textName);
    // A resource without lines lays out nothing.
    if (!text || text->GetLines().empty())
        return;
    const std::vector<TextLine>& lines = text->GetLines();
    // A line's height in pixels, already scaled.
    auto advance = [](const TextLine& line) { return float(line._lineHeight) * line._scale; };
    // The whole page is measured and drawn in the first line's font.
    _font = lines.front()._font;

    struct Noted {
        std::string text;
        float y;
        int width;
    };
    std::vector<Noted> noted;
    // Lines go downward in negative y, each by the next line's height: heights 30, 30 and 20 give
    // y -30, -60 and -80.
    float y = -advance(lines.front());
    int widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int width = g_RenderDevice.GetTextWidth(lines[i]._text, _font);
        noted.push_back({lines[i]._text, y, width});
        widest = std::max(widest, width);
        y -= i + 1 < lines.size() ? advance(lines[i + 1]) : 0.0f;
    }
    _halfWidth = float(widest) * 0.5f;
    // Half the height uses the first line's height for every line: three lines of 30 give 45.
    _halfHeight = advance(lines.front()) * float(lines.size()) * 0.5f;

    for (const Noted& line : noted) {
        // Centres each line within the widest one: widest 300 and width 200 give 50.
        const float x0 = float(widest - line.width) * 0.5f;
        float accumulator = 0.0f;
        // Delays grow by a total of 0.4 along a line, so letters start roughly left to right, with
        // up to 0.4 of random jitter on top.
        const float step = line.text.empty() ? 0.0f : 0.4f / float(line.text.size());
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            HistoryGlyph glyph;
            glyph.byte = static_cast<signed char>(line.text[i]);
            // Only a byte that starts a sequence fitting in the line gets a character; other bytes
            // keep an empty character, are animated and then skipped by Draw.
            const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(line.text[i]));
            if (length > 0 && i + length <= line.text.size())
                glyph.character = line.text.substr(i, length);
            // The glyph's x is the width of the text before it, plus the line's centring offset.
            glyph.targetX = float(g_RenderDevice.GetTextWidth(line.text.substr(0, i), _font)) + x0;
            glyph.targetY = line.y;
            glyph.x = CentreX();
            glyph.y = CentreY();
            glyph.appearDuration = RandomFloat(0.4f, 0.7f);
            glyph.startOffsetX = RandomFloat(-30.0f, 30.0f);
            glyph.startOffsetY = RandomFloat(-30.0f, 30.0f);
            glyph.spread = 0.85f;
            glyph.angle = RandomFloat(-20.0f, 20.0f);
            glyph.delay = RandomFloat(0.0f, 0.4f) + accumulator;
            _glyphs.push_back(glyph);
            accumulator += step;
        }
    }
}

void HistoryText::Reset()
{
    // Targets and delays stay as they are; only the glyphs' positions, spread and visibility go
    // back to the starting state.
    _elapsed = 0.0f;
    _appeared = false;
    _hiding = false;
    for (HistoryGlyph& glyph : _glyphs) {
        glyph.x = CentreX();
        glyph.y = CentreY();
        glyph.spread = 0.85f;
        glyph.alpha = 0.0f;
    }
}

void HistoryText::StartHide()
{
    _hiding = true;
    _elapsed = 0.0f;
}

void HistoryText::FinishAppear()
{
    _appeared = true;
    // Jumping the clock to kAppearTime lets every glyph with a delay below 1 (all of them, since
    // delays reach at most about 0.8) start fading in at once on the next update.
    _elapsed = kAppearTime;
}

void HistoryText::Update(float dt)
{
    if (_hiding)
        UpdateHide(dt);
    else
        UpdateAppear(dt);
}

void HistoryText::UpdateAppear(float dt)
{
    const float T = kAppearTime;
    // `done` is taken before the clock moves, so `_appeared` becomes true one step after the clock
    // reaches kAppearTime.
    const float done = Clamp(_elapsed / T, 0.0f, 1.0f);
    _elapsed += dt;
    const float cx = CentreX(), cy = CentreY();
    const float widest = HeldSpread();
    for (HistoryGlyph& glyph : _glyphs) {
        const float t = glyph.delay + _elapsed;
        // The wobble's amplitude grows with spread and uses different x and y frequencies (3 and
        // 4), offset by each glyph's delay.
        glyph.wobbleX = 2.0f * glyph.spread * std::cos(3.0f * t + kPi / 2.0f);
        glyph.wobbleY = 2.0f * glyph.spread * std::sin(4.0f * t);
        if (glyph.pulseDuration > 0.0f) {
            // A pulse runs a sine half-wave from 0 up to 1 and back over its duration, then is
            // cleared so PickGlowingGlyphs can choose the glyph again.
            if (glyph.pulseDuration > glyph.pulseTime) {
                glyph.pulseTime += dt;
                glyph.pulse = std::sin(glyph.pulseTime / glyph.pulseDuration * kPi);
            } else {
                glyph.pulseTime = glyph.pulseDuration = glyph.pulse = 0.0f;
            }
        }
        // The spread alone never stops: it holds once the widest line reaches the screen's margin.
        if (glyph.spread < widest)
            glyph.spread = std::min(glyph.spread + dt * Clamp(0.3f - 0.25f * glyph.spread, 0.2f, 99.0f) / T, widest);
        // A glyph starts fading in once its delay, scaled by the appear time, has passed, and
        // becomes opaque after appearDuration seconds.
        if (glyph.delay * T < _elapsed)
            glyph.alpha = std::min(glyph.alpha + dt / glyph.appearDuration, 1.0f);
        glyph.x = cx + (glyph.targetX - cx) * glyph.spread;
        glyph.y = cy + (glyph.targetY - cy) * glyph.spread;
        // The arc and the start offset shrink to nothing as the glyph becomes opaque; sin(u·π) is
        // largest, ±10 px, at half fade.
        const float u = 1.0f - glyph.alpha;
        // Odd bytes arc up, even ones and bytes from 128 up arc down.
        const float sign = glyph.byte % 2 == 1 ? 1.0f : -1.0f;
        glyph.x += 3.0f * glyph.startOffsetX * u;
        glyph.y += glyph.startOffsetY * u + std::sin(u * kPi) * 10.0f * sign;
    }
    if (done >= 1.0f)
        _appeared = true;
    // When the timer runs out, new glyphs are picked and the timer is set again.
    if (_pulseTimer > 0.0f)
        _pulseTimer -= dt;
    else
        PickGlowingGlyphs();
}

float HistoryText::HeldSpread() const
{
    // With no width the spread is never held.
    if (_halfWidth <= 0.0f)
        return std::numeric_limits<float>::max();
    // The spread at which the widest line's half width reaches the margin: a half width of 175
    // with 350 px between centre and margin holds at 2.
    return (float(kVirtualScreenWidth) / 2.0f - kEdgeMargin) / _halfWidth;
}

void HistoryText::PickGlowingGlyphs()
{
    if (_glyphs.empty())
        return;
    const int n = int(_glyphs.size());
    const int m = std::min(n, 15);
    // The random draw is scaled by 32767, so with GameRand in 0..32767, k runs from 0 to m-1 and
    // one to m glyphs (at most 15) are picked; a glyph picked twice or already pulsing is left as
    // it is.
    const int k = int(float(GameRand()) / 32767.0f * (float(m) - 0.001f));
    for (int i = 0; i <= k; ++i) {
        const int index = int(float(GameRand()) / 32767.0f * (float(n) - 0.001f));
        HistoryGlyph& glyph = _glyphs[std::size_t(std::min(index, n - 1))];
        if (glyph.pulseDuration <= 0.0f)
            glyph.pulseDuration = RandomFloat(0.0f, 3.0f);
    }
    // The next pick comes 1.5 to 3 seconds later.
    _pulseTimer = RandomFloat(1.5f, 3.0f);
}

void HistoryText::UpdateHide(float dt)
{
    const float H = kHideTime;
    const float done = Clamp(_elapsed / H, 0.0f, 1.0f);
    _elapsed += dt;
    const float cx = CentreX(), cy = CentreY();
    // Alpha reaches 0 within the first third of the hide, while spread grows by 3 over the whole
    // hide: from 1 to 4.
    const float k = 3.0f * dt / H;
    for (HistoryGlyph& glyph : _glyphs) {
        glyph.alpha = std::max(glyph.alpha - k, 0.0f);
        glyph.spread += k;
        glyph.x = cx + (glyph.targetX - cx) * glyph.spread;
        glyph.y = cy + (glyph.targetY - cy) * glyph.spread;
    }
    // As in the appear phase, the flag clears one step after the hide time is reached.
    if (done >= 1.0f)
        _hiding = false;
}

void HistoryText::Draw(int centreX, int centreY) const
{
    if (_glyphs.empty())
        return;
    static const float zAxis[3] = {0.0f, 0.0f, 1.0f};
    g_RenderDevice.PushMatrix();
    // Page coordinates are moved so that the block is centred on the given point, with its left
    // edge at centreX − halfWidth.
    GUI::TranslateBy(float(centreX) - _halfWidth, float(centreY) + _halfHeight);
    g_RenderDevice.SetFont(_font);
    for (const HistoryGlyph& glyph : _glyphs) {
        if (glyph.character.empty())
            continue;
        const float u = 1.0f - glyph.alpha;
        // A transparent glyph is drawn 1.5 larger and turned by its full angle, and an opaque one
        // is drawn at its spread with no rotation.
        const float scale = glyph.spread + 1.5f * u;
        const float angle = glyph.angle * u;
        // Each copy gets its own matrix: a move to the glyph, a turn about the z axis, then the
        // scale.
        auto drawAt = [&](float x, float y, int alphaByte) {
            g_RenderDevice._vertexColor = D3DCOLOR(std::clamp(alphaByte, 0, 255)) << 24 | 0x00FFFFFF;
            g_RenderDevice.PushMatrix();
            GUI::TranslateBy(x, y);
            g_RenderDevice.Rotate(zAxis, angle);
            g_RenderDevice.Scale(scale, scale, 1.0f);
            g_RenderDevice.DrawText(0, 0, glyph.character, 1.0f, 0, false);
            g_RenderDevice.PopMatrix();
        };
        drawAt(glyph.x, glyph.y, int(glyph.alpha * 255.0f));
        GUI::SetAdditiveBlending(true);
        // The glow copy's alpha is at most 80, and it is 0 unless the glyph is pulsing.
        drawAt(glyph.x + glyph.wobbleX, glyph.y + glyph.wobbleY, int(glyph.pulse * 80.0f * glyph.alpha));
        // Colour and blending are reset after every glyph, so the next plain copy is drawn
        // normally.
        GUI::ResetDrawColor();
        GUI::SetAdditiveBlending(false);
    }
    g_RenderDevice.PopMatrix();
}
