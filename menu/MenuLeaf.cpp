/*
 * Animates the menu's leaves and liana as ribbons drawn through a few moving points. Load reads
 * one scene item into rest points. Update moves the current points using time and MouseMotion's
 * cursor position, speed and angle. Draw feeds the current points to a fresh or reset
 * SplineRibbon. Leaves sway about a pivot and carry a decaying flick, while the liana's inner
 * nodes take a spring-like swing kicked by sideways mouse movement; until Update runs, the points
 * stay at rest.
 */
#include "menu/MenuLeaf.h"

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "menu/MouseMotion.h"
#include "menu/SceneItem.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace MainMenu {

namespace {

constexpr float kThreeDegrees = 0.052359879f;

// Rotates (x, y) about the pivot (px, py) by b radians into outX, outY; for example (10, 0) about
// (0, 0) by a quarter turn gives (0, 10).
void Turn(float x, float y, float b, float px, float py, float& outX, float& outY)
{
    outX = px + std::cos(b) * (x - px) - std::sin(b) * (y - py);
    outY = py + std::sin(b) * (x - px) + std::cos(b) * (y - py);
}

// Shared ribbon setup for leaves and liana; the points must already be added, and segments goes to
// Build (15 for a leaf, 50 for the liana).
void Configure(SplineRibbon& ribbon, int segments)
{
    ribbon.repeat = 1.0f;
    ribbon.Build(segments);
    ribbon.fade = 1.0f;
    ribbon.scroll = 0.0f;
    ribbon.UpdateFade(0.5f);
}

} // namespace

void MenuLeaf::Load(const TiXmlElement& item)
{
    Leaf leaf;
    leaf.texture = ItemTexture(item);
    ItemPoint(item, "pos", leaf.x, leaf.y);
    ItemPoint(item, "pivot", leaf.pivotX, leaf.pivotY);
    leaf.hitX = leaf.x;
    leaf.hitY = leaf.y;
    leaf.hitW = leaf.texture ? leaf.texture->GetWidth() : 0;
    leaf.hitH = leaf.texture ? leaf.texture->GetHeight() : 0;
    // Spine points sit at the left edge, middle and right edge of the texture width, halfway down
    // its height, each half that height wide. A 64 by 32 texture at (100, 200) gives rest points
    // (100, 216), (132, 216) and (164, 216) with halfWidth 16. A null texture collapses all three
    // onto (x, y).
    const int q = leaf.texture ? leaf.texture->_textureWidth : 0;
    const int halfP = leaf.texture ? leaf.texture->_textureHeight / 2 : 0;
    const float restX[3] = {float(leaf.x), float(leaf.x + q / 2), float(leaf.x + q)};
    for (int k = 0; k < 3; ++k) {
        SpinePoint& point = leaf.spine[k];
        point.restX = restX[k];
        point.restY = float(leaf.y + halfP);
        point.halfWidth = float(halfP);
        point.x = point.restX;
        point.y = point.restY;
    }
    // Random start phase of up to about 3 radians, so the leaves do not sway in step.
    leaf.phase = float(GameRand()) / 32767.0f * 2.999f;
    // Only the value "x" bends the middle point along x; anything else, including a missing
    // attribute, bends it along y.
    leaf.bendAxis = ItemAttribute(item, "reactOffset") == "x" ? 0 : 1;
    _leaves.push_back(leaf);
}

void MenuLeaf::Update(float dt)
{
    const MouseMotion& mouse = MouseMotion::Instance();
    for (Leaf& leaf : _leaves) {
        const bool inside = mouse._currentX >= leaf.hitX && mouse._currentX <= leaf.hitX + leaf.hitW &&
                            mouse._currentY >= leaf.hitY && mouse._currentY <= leaf.hitY + leaf.hitH;
        float s = mouse._speed / 1000.0f;
        // A flick starts only when the cursor is inside the hit box, mouse speed is 200 or more,
        // and no flick is marked running. s is then raised to at least 4: speed 3000 gives s 3,
        // clamped to 4, which gives amplitude 3.
        if (inside && s >= 0.2f && !leaf.kicking) {
            s = std::clamp(s, 4.0f, 8.0f);
            leaf.kickAmplitude = s * 0.75f;
            // The flick is positive only when the sine of the mouse angle is above zero; otherwise
            // it is negated.
            if (!(std::sin(mouse._angle) > 0.0f))
                leaf.kickAmplitude = -leaf.kickAmplitude;
            leaf.kickTime = 0.0f;
            leaf.kicking = true;
        }
        // The flick decays as exp(-kickTime). With amplitude 3 the offset runs until 3 * exp(-t)
        // drops to 0.001, about 8 seconds, and then all kick fields are zeroed. kicking clears
        // once exp(-t) is at most a quarter of the amplitude: about 0.29 s for amplitude 3, and on
        // the first frame for amplitudes of 4 or more. A new pass can then restart the flick while
        // the old one still fades.
        const float e = std::exp(-leaf.kickTime);
        const float k = e * leaf.kickAmplitude;
        if (std::fabs(k) > 0.001f) {
            leaf.kickOffset = std::sin(5.0f * leaf.kickTime) * k;
            leaf.kickTime += dt;
            if (std::fabs(leaf.kickAmplitude) * 0.25f >= e)
                leaf.kicking = false;
        } else {
            leaf.kickAmplitude = leaf.kickTime = leaf.kickOffset = 0.0f;
            leaf.kicking = false;
        }
        leaf.phase += dt;
        // Sway angle a stays within plus or minus kThreeDegrees radians; the left and right points
        // just turn by a about the pivot.
        const float a = std::sin(leaf.phase) * kThreeDegrees;
        const float px = float(leaf.pivotX), py = float(leaf.pivotY);
        for (int i : {0, 2})
            Turn(leaf.spine[i].restX, leaf.spine[i].restY, a, px, py, leaf.spine[i].x, leaf.spine[i].y);
        SpinePoint& middle = leaf.spine[1];
        // The middle point is first shifted off its rest by the sway term (up to 2 units) plus the
        // flick offset. It is then turned by -a when bending in x, or by a when bending in y.
        const float bend = -2.0f * std::sin(leaf.phase) + leaf.kickOffset;
        if (leaf.bendAxis == 0)
            Turn(middle.restX + bend, middle.restY, -a, px, py, middle.x, middle.y);
        else
            Turn(middle.restX, middle.restY + bend, a, px, py, middle.x, middle.y);
    }
}

void MenuLeaf::Draw() const
{
    for (const Leaf& leaf : _leaves) {
        if (!leaf.texture)
            continue;
        leaf.texture->Bind();
        // A new ribbon is built each frame from the current spine, so no ribbon state carries over
        // between draws.
        SplineRibbon ribbon;
        for (const SpinePoint& point : leaf.spine)
            ribbon.AddPoint(point.x, point.y, point.halfWidth);
        Configure(ribbon, 15);
        ribbon.Draw();
        ribbon.Draw();
    }
}

void MenuLiana::Load(const TiXmlElement& item)
{
    _texture = ItemTexture(item);
    ItemPoint(item, "pos", _x, _y);
    // Each "node" child adds one ribbon point in document order, and each node starts at its rest
    // position.
    for (const TiXmlElement* element = item.FirstChildElement("node"); element;
         element = element->NextSiblingElement("node")) {
        Node node;
        ReadAttributeFloat(element, "x", &node.restX);
        ReadAttributeFloat(element, "y", &node.restY);
        ReadAttributeFloat(element, "h", &node.halfWidth);
        node.x = node.restX;
        node.y = node.restY;
        _nodes.push_back(node);
    }
    // Marked loaded even with no texture or nodes; Draw checks those separately.
    _loaded = true;
}

void MenuLiana::Update(float dt)
{
    if (!_loaded)
        return;
    _time += dt;
    const MouseMotion& mouse = MouseMotion::Instance();
    // The texture lies along the hanging ribbon: its width runs down, its height across.
    const int spanX = _texture ? _texture->_textureHeight : 0;
    const int spanY = _texture ? _texture->_textureWidth : 0;
    const bool inside = mouse._currentX >= _x && mouse._currentX <= _x + spanX && mouse._currentY >= _y &&
                        mouse._currentY <= _y + spanY;
    // A step of no length gives no push (the push divides by it).
    if (inside && dt > 0.0f) {
        // Sideways mouse movement since the last frame, tripled and clamped to plus or minus 50. A
        // 1-unit move gives 3, the smallest value that sets a new swing. For example, a 4-unit
        // move over dt 0.016 gives h 12 and velocity 12 / 0.016 * 0.0005 = 0.375.
        const float h = std::clamp(3.0f * float(mouse._currentX - mouse._previousX), -50.0f, 50.0f);
        if (std::fabs(h) >= 3.0f) {
            _swingVelocity = h / dt * 0.0005f;
            _previousSwingVelocity = _swingVelocity;
        }
    }
    // Swing integrates velocity at ten times dt. Velocity is then pulled toward zero by 2 per
    // second while it is at least 0.1 in size, and pulled back by the swing itself like a spring.
    _swing += _swingVelocity * dt * 10.0f;
    if (_swingVelocity <= -0.1f)
        _swingVelocity += 2.0f * dt;
    if (_swingVelocity >= 0.1f)
        _swingVelocity -= 2.0f * dt;
    _swingVelocity -= dt * _swing;
    // Extra 1% damping applies when this frame's and last frame's velocity have opposite signs or
    // a product under 0.001, and again when the swing is beyond plus or minus 20.
    if (_swingVelocity * _previousSwingVelocity < 0.001f)
        _swingVelocity *= 0.99f;
    if (_swing < -20.0f || _swing > 20.0f)
        _swingVelocity *= 0.99f;
    _previousSwingVelocity = _swingVelocity;

    // Idle wave built from two sines. Even-indexed nodes move by -o and odd ones by +o; only inner
    // nodes add the swing, so both end nodes stay at their rest points apart from the wave.
    const float o = std::cos(_time / 1.2f) * std::sin(_time) + std::sin(0.9f * _time + 4.0f) / 3.0f;
    for (size_t j = 0; j < _nodes.size(); ++j) {
        Node& node = _nodes[j];
        node.x = node.restX + (j % 2 == 0 ? -o : o);
        node.y = node.restY;
        if (j != 0 && j + 1 != _nodes.size())
            node.x += _swing;
    }
}

void MenuLiana::Draw()
{
    // A ribbon needs at least two nodes.
    if (!_loaded || !_texture || _nodes.size() < 2)
        return;
    _texture->_clampMode = 0;
    _texture->Bind();
    // The member ribbon is reset and refilled every frame; its three draws run between a matched
    // push and pop of the device matrix.
    _ribbon = SplineRibbon();
    for (const Node& node : _nodes)
        _ribbon.AddPoint(node.x, node.y, node.halfWidth);
    Configure(_ribbon, 50);
    g_RenderDevice.PushMatrix();
    for (int i = 0; i < 3; ++i)
        _ribbon.Draw();
    g_RenderDevice.PopMatrix();
}

} // namespace MainMenu
