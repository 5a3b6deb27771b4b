/*
 * Drives the map compass's needle. A spring pulls its angle toward a target heading, which in mode
 * 1 jumps to a random angle each time a shared timer runs out, and a second spring pulls it toward
 * the rest angle, stronger the nearer the mouse is to the centre. The timer, velocity and
 * acceleration live in one function-local record that every compass shares, while each compass
 * keeps its own angle and target. Load picks the arrow or shaft picture by tag, SetMode holds the
 * needle at rest until the player has progressed, and Draw turns the arrow about the compass
 * point.
 */
#include "map/MapCompass.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "map/MapCommon.h"
#include "profile/PlayerInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Map {

namespace {

// A gap to either target no larger than this adds no force from that spring.
constexpr float kDeadZone = 0.03141593f;

struct Shared {
    bool started = false;
    float timer = 0.0f;
    float velocity = 0.0f;
    float acceleration = 0.0f;
};

// Built on first call. The first call after start or after ResetShared (which clears `started`)
// draws a fresh wait of 1 to 5 seconds.
Shared& SharedState()
{
    static Shared shared;
    if (!shared.started) {
        shared.started = true;
        shared.timer = RandomFloat(1.0f, 5.0f);
    }
    return shared;
}

} // namespace

void MapCompass::ResetShared()
{
    SharedState() = Shared{};
}

float MapCompass::SharedTimer()
{
    return SharedState().timer;
}

float MapCompass::SharedVelocity()
{
    return SharedState().velocity;
}

MapCompass::MapCompass(int x, int y) : _x(x), _y(y)
{
    // Touches the shared record so the first random wait is drawn when the first compass is built.
    SharedState();
}

void MapCompass::Load(const TiXmlElement& item)
{
    const std::string tag = ItemString(item.FirstChildElement("attributes"), "tag");
    if (tag == "arrow")
        _arrow = ItemTexture(&item);
    else if (tag == "shaft")
        _shaft = ItemTexture(&item);
}

void MapCompass::SetMode(int mode)
{
    // Mode 0 (rest target) while the player's maxLevel is at most 1 or the mode is negative;
    // otherwise the mode is capped at 1, so 5 becomes 1.
    _mode = ActivePlayer().maxLevel <= 1 || mode < 0 ? 0 : std::min(mode, 1);
}

void MapCompass::Update(float dt, const GamePoint& mouse)
{
    Shared& shared = SharedState();
    if (_mode == 1) {
        // Every compass counts down the one timer, so two compasses drain it twice per frame.
        shared.timer -= dt;
        if (shared.timer <= 0.0f) {
            shared.timer = RandomFloat(1.0f, 5.0f);
            _target = RandomFloat(0.0f, 2.0f * kPi);
        }
    } else {
        _target = kRestTarget;
    }
    const float dx = float(mouse.x - _x), dy = float(mouse.y - _y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The pull falls from 30 at the centre to 0 at 200 pixels along a squared cosine: at 100
    // pixels, cos(pi/4) squared is 0.5, giving 15.
    float pull = 0.0f;
    if (distance < 200.0f) {
        const float c = std::cos(distance / 200.0f * kPi / 2.0f);
        pull = 30.0f * c * c;
    }
    // Acceleration is rebuilt each frame from two springs: 13 times the gap to the target, plus
    // the pull times the gap to the rest angle.
    shared.acceleration = 0.0f;
    if (std::fabs(_target - _angle) > kDeadZone)
        shared.acceleration += 13.0f * (_target - _angle);
    if (std::fabs(_rest - _angle) > kDeadZone)
        shared.acceleration += pull * (_rest - _angle);
    // Velocity is updated first, then the angle with the new velocity, then damped by 2*dt; at dt
    // 0.016 about 96.8% is kept.
    shared.velocity += dt * shared.acceleration;
    _angle += dt * shared.velocity;
    shared.velocity *= 1.0f - 2.0f * dt;
}

// The shaft is loaded but left undrawn: the dial's own picture shows the hub.
void MapCompass::Draw()
{
    if (!_arrow)
        return;
    // The arrow turns about its lower-left corner. Placing that corner half the diagonal back
    // along the diagonal's angle plus the needle angle puts the picture's centre on (_x, _y).
    const float w = float(_arrow->GetWidth()), h = float(_arrow->GetHeight());
    const float r = std::sqrt(w * w + h * h) / 2.0f;
    const float phi = std::atan(h / w) + _angle;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    Translate(float(_x) - r * std::cos(phi), float(_y) - r * std::sin(phi));
    RotateZ(_angle * 180.0f / kPi);
    DrawPicture(_arrow, 0, 0);
    device.PopMatrix();
}

} // namespace Map
