/*
 * Turns window input into GUI broadcasts. OnMouseMove maps client pixels to the virtual screen and
 * stores the result in g_Input. Button and double-click events reuse that stored position, so a
 * move must come first for a click to carry the current point. The wheel and keys are turned into
 * steps, key presses and named messages, all sent through Core::Seam.
 */
#include "shell/InputState.h"

#include "render/VirtualScreen.h"
#include "shell/EngineSeams.h"

Core::InputState g_Input;

namespace Core {

namespace {

constexpr int kWheelNotch = 120;
constexpr int kEscape = 27;
constexpr int kEnter = 13;

} // namespace

VirtualPoint ClientToVirtual(int clientX, int clientY, const ScreenRect& area)
{
    const float width = area.right - area.left;
    const float height = area.bottom - area.top;
    // An empty or inverted game area maps to the origin instead of dividing by zero.
    if (width <= 0.0f || height <= 0.0f)
        return {};
    VirtualPoint point;
    // For example, with an area left of 100 and width 1600 on the 800-wide screen, clientX 900
    // gives 800 * 800 / 1600 = 400.
    point.x = static_cast<int>((clientX - static_cast<int>(area.left)) * kVirtualScreenWidth / width);
    // The y axis is flipped. With height 600, the area's top row gives 599 * 600 / 600 = 599, and
    // its bottom row (top + 599) gives 0.
    point.y = static_cast<int>(static_cast<int>(height - 1 - (clientY - area.top)) * kVirtualScreenHeight / height);
    return point;
}

int TakeWheelSteps(int& remainder, int delta)
{
    // High-resolution wheels send parts of a notch; they add up to whole steps.
    remainder += delta;
    int steps = 0;
    // For example, with remainder 0 a delta of 300 gives 2 steps and leaves 60; a later delta of
    // -180 makes -120, giving -1 step and leaving 0.
    while (remainder >= kWheelNotch) {
        remainder -= kWheelNotch;
        ++steps;
    }
    while (remainder <= -kWheelNotch) {
        remainder += kWheelNotch;
        --steps;
    }
    return steps;
}

void InputState::OnMouseMove(int clientX, int clientY)
{
    ScreenRect area{};
    Render::g_RenderDevice.GetScreenRect(area);
    const VirtualPoint point = ClientToVirtual(clientX, clientY, area);
    _x = point.x;
    _y = point.y;
    Seam::BroadcastMouseMove(_x, _y);
}

void InputState::OnMouseDown()
{
    // A second button pressed while one is held sends nothing.
    if (!_pressed)
        Seam::BroadcastMouseDown(_x, _y, _rightButton);
    _pressed = true;
}

void InputState::OnMouseUp()
{
    // A release is always broadcast, even if no press was sent for it.
    _pressed = false;
    Seam::BroadcastMouseUp(_x, _y);
}

void InputState::OnDoubleClick()
{
    Seam::BroadcastDoubleClick(_x, _y);
}

void InputState::OnMouseWheel(int delta)
{
    const int steps = TakeWheelSteps(_wheelRemainder, delta);
    // A positive count sends that many +1 steps and a negative count sends -1 steps; only one of
    // the two loops runs.
    for (int i = 0; i < steps; ++i)
        Seam::BroadcastWheel(1);
    for (int i = 0; i > steps; --i)
        Seam::BroadcastWheel(-1);
}

void InputState::OnKeyDown(int virtualKey)
{
    // The raw key press goes out first; Escape and Enter then also post their named messages.
    Seam::BroadcastKeyPress(virtualKey);
    if (virtualKey == kEscape)
        Seam::PostMessage("Escape");
    else if (virtualKey == kEnter)
        Seam::PostMessage("Enter");
}

void PostCharInput(unsigned character)
{
    Seam::BroadcastCharInput(character);
}

} // namespace Core
