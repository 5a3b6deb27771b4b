/*
 * Keeps one challenge star per absolute level and animates the stars whose challenge was just
 * completed. The star list is sized from the active player's challenge states and Load fills it.
 * Refresh or Reset compare the previous and current state lists to set each star hidden (0),
 * appearing (1) or shown (2). Update runs the appearing sequence, and Draw paints the settled
 * stars, then the bursts, then an appearing star, then the highlight pulse.
 */
#include "map/MapLevelStars.h"

#include "gui/EffectList.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <cmath>
#include <utility>

namespace Map {

namespace {

constexpr float kPi = 3.14159265f;

std::vector<int> ChallengeStates()
{
    return ActivePlayer().challenges;
}

} // namespace

LevelStar::LevelStar()
{
    for (auto& list : slotEffects)
        list = EffectList::Create();
}

std::string& MapLevelStars::RememberedPlayer()
{
    static std::string name;
    return name;
}

MapLevelStars::MapLevelStars() : _current(ChallengeStates())
{
    _previous = _current;
    _stars.resize(_current.size());
}

void MapLevelStars::Load(const TiXmlElement& item)
{
    const int number = ItemInt(item.FirstChildElement("attributes"), "absLvl");
    // absLvl is 1-based and bounded by the challenge count read at construction: with 40
    // challenges, 1..40 fill indexes 0..39.
    if (number < 1 || number > int(_stars.size())) {
        LogError("Map star " + std::to_string(number) + " is outside 1.." + std::to_string(_stars.size()));
        return;
    }
    LevelStar star;
    star.texture = ItemTexture(&item);
    const GamePoint at = ItemPoint(item, "pos");
    star.x = at.x;
    star.y = at.y;
    // Without a texture the half sizes stay 0, and DrawStar skips such a star anyway.
    if (star.texture) {
        star.halfWidth = float(star.texture->GetWidth()) / 2.0f;
        star.halfHeight = float(star.texture->GetHeight()) / 2.0f;
    }
    _stars[std::size_t(number - 1)] = std::move(star);
}

void MapLevelStars::Refresh()
{
    _previous = _current;
    _current = ChallengeStates();
    for (std::size_t i = 0; i < _current.size() && i < _stars.size(); ++i) {
        const int now = _current[i];
        // A missing previous entry counts as 0, so a state of 2 there matches no branch below and
        // leaves the star as it was.
        const int before = i < _previous.size() ? _previous[i] : 0;
        LevelStar& star = _stars[i];
        if (now < 0)
            continue;
        // Only the step from 1 to 2 starts the spin-in; 2 after 2 settles the star, and negative
        // states leave it untouched.
        if (now == 0 || now == 1) {
            star.state = 0;
            star.appearTime = 0.0f;
        } else if (now == 2 && before == 1) {
            star.state = 1;
            star.appearTime = 0.0f;
        } else if (now == 2 && before == 2) {
            star.state = 2;
            star.appearTime = 0.0f;
        }
    }
}

void MapLevelStars::Reset()
{
    const std::string& name = ActivePlayer().name;
    if (name != RememberedPlayer()) {
        RememberedPlayer() = name;
        _reload = true;
    }
    // Only a change of player forces a fresh read; otherwise _current keeps what the last Refresh
    // read.
    if (_reload) {
        _current = ChallengeStates();
        _previous = _current;
        _reload = false;
    } else {
        _previous = _current;
    }
    for (std::size_t i = 0; i < _previous.size() && i < _stars.size(); ++i) {
        const int state = _previous[i];
        if (state < 0)
            continue;
        // Reset never animates: done challenges show settled at once and all others hide,
        // including stars caught mid-appearance.
        _stars[i].state = state == 2 ? 2 : 0;
        _stars[i].appearTime = 0.0f;
    }
}

void MapLevelStars::Update(float dt)
{
    for (LevelStar& star : _stars) {
        if (star.state == 2)
            star.shownTime += dt;
        if (star.state != 1) {
            star.appearTime = 0.0f;
            continue;
        }
        if (star.appearDelay >= 0.0f) {
            star.appearDelay -= dt;
            continue;
        }
        // appearTime is exactly 0 only on the first frame after the delay, so the sound and bursts
        // start once there.
        if (star.appearTime == 0.0f) {
            PlayWidgetSample("starAppear");
            for (std::size_t i = 0; i < star.slots.size(); ++i)
                if (!LiveEffect(star.slotEffects[i], star.slots[i]))
                    star.slots[i] = star.slotEffects[i]->AddEffect("Challenge_star");
        }
        if (star.appearTime > 1.5f) {
            for (std::size_t i = 0; i < star.slots.size(); ++i) {
                StopEffect(LiveEffect(star.slotEffects[i], star.slots[i]));
                star.slots[i] = nullptr;
            }
        }
        // After the delay the bursts run for 1.5 s, the star settles at 2 s, and the delay is
        // rearmed for a later appearance.
        if (star.appearTime > 2.0f) {
            star.state = 2;
            star.appearTime = 0.0f;
            star.appearDelay = 1.2f;
        }
        star.appearTime += dt;
    }
}

void MapLevelStars::DrawStar(const LevelStar& star) const
{
    if (!star.texture || star.state == 0)
        return;
    if (star.state == 2) {
        DrawPicture(star.texture, star.x, star.y);
        return;
    }
    Render::RenderDevice& device = Render::g_RenderDevice;
    const float t = star.appearTime, hw = star.halfWidth, hh = star.halfHeight;
    // Eased with sin, the star turns two full circles (4π) over 1.5 s, quickly at first and
    // slowing to a stop.
    const float u = Clamp01(t / 1.5f);
    const float e = std::sin(u * kPi / 2.0f);
    const float a = -4.0f * kPi * e;
    const float degrees = a * 180.0f / kPi;
    // The pivot is c − R·c for the centre c = (hw, hh), so the rotation turns the star about its
    // own centre, which stays at (x + hw, y + hh) at every scale.
    const float pivotX = hw * (1.0f - std::cos(a)) + hh * std::sin(a);
    const float pivotY = hh * (1.0f - std::cos(a)) - hw * std::sin(a);
    const float v = Clamp01(t);
    // v takes scale and alpha from 0 to 1 over the first second; w rises from 0 at 1.1 s to 1 at
    // 1.6 s, so at t = 1.35, k ≈ 1.71 and glow = 0.5.
    const float w = Clamp01(2.0f * (t - 1.1f));
    const float k = 1.0f + std::sqrt(w);
    const float glow = w > 0.0f ? 1.0f - w : v;

    device.PushMatrix();
    Translate(float(star.x) + hw * (1.0f - v), float(star.y) + hh * (1.0f - v));
    device.PushMatrix();
    Translate(v * pivotX, v * pivotY);
    RotateZ(degrees);
    device.ScaleUniform(v);
    SetWhiteAlpha(int(v * 255.0f));
    DrawPicture(star.texture, 0, 0);
    ResetColor();
    device.PopMatrix();
    device.PopMatrix();

    device.PushMatrix();
    Translate(float(star.x) + hw * (1.0f - k), float(star.y) + hh * (1.0f - k));
    device.PushMatrix();
    Translate(k * pivotX, k * pivotY);
    RotateZ(degrees);
    device.ScaleUniform(k);
    SetAdditive(true);
    SetWhiteAlpha(int(glow * 255.0f));
    DrawPicture(star.texture, 0, 0);
    ResetColor();
    SetAdditive(false);
    device.PopMatrix();
    device.PopMatrix();
}

void MapLevelStars::DrawEffects(LevelStar& star)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const float t = star.appearTime;
    device.PushMatrix();
    Translate(float(star.x) + star.halfWidth, float(star.y) + star.halfHeight);
    // The bursts make one accelerating turn and, while appearing, shrink from scale 1 to 0.3 as
    // their alpha rises with t/1.5; other stars' effects draw at scale 0.3.
    const float r = Clamp01((t / 1.5f) * (t / 1.5f));
    RotateZ(r * 360.0f);
    const float s = star.state == 1 ? Clamp01(t / 1.5f) : 1.0f;
    device.ScaleUniform(1.0f - 0.7f * s);
    for (std::size_t i = 0; i < star.slots.size(); ++i) {
        if (IEffect* effect = LiveEffect(star.slotEffects[i], star.slots[i]))
            SetEffectAlpha(effect, s);
        device.PushMatrix();
        RotateZ(72.0f * float(i));
        star.slotEffects[i]->DrawAll();
        device.PopMatrix();
    }
    device.PopMatrix();
}

void MapLevelStars::Draw()
{
    // Settled stars go under the bursts; of the appearing stars only the one with the highest
    // index is drawn, on top of them.
    for (const LevelStar& star : _stars)
        if (star.state != 1)
            DrawStar(star);
    for (LevelStar& star : _stars)
        DrawEffects(star);
    for (auto it = _stars.rbegin(); it != _stars.rend(); ++it) {
        if (it->state == 1) {
            DrawStar(*it);
            break;
        }
    }
    // A settled highlighted star gets an additive copy whose alpha pulses between 0 and 200 every
    // 2π/3 ≈ 2.1 s of shownTime.
    if (_highlight != -1 && _highlight >= 0 && _highlight < int(_stars.size())) {
        const LevelStar& star = _stars[std::size_t(_highlight)];
        if (star.state == 2) {
            SetAdditive(true);
            SetWhiteAlpha(int((std::sin(3.0f * star.shownTime) * 0.5f + 0.5f) * 200.0f));
            DrawPicture(star.texture, star.x, star.y);
            ResetColor();
            SetAdditive(false);
        }
    }
}

} // namespace Map
