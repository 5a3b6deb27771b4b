#pragma once

#include "render/RenderDevice.h"

namespace Core {

using Render::ScreenRect;

struct VirtualPoint {
    int x = 0;
    int y = 0;
};

// A client pixel on the 800 x 600 virtual screen, whose y axis points up; the area is the game
// area of the back buffer in client pixels (y down).
VirtualPoint ClientToVirtual(int clientX, int clientY, const ScreenRect& area);

// Adds a wheel delta to the remainder and takes whole notches (120 units) out of it: the signed
// number of wheel steps to send.
int TakeWheelSteps(int& remainder, int delta);

// The mouse as the GUI sees it: position in virtual units and the button flags.
class InputState {
public:
    // The game area comes from the render device.
    void OnMouseMove(int clientX, int clientY);
    void OnMouseDown();
    void OnMouseUp();
    void OnDoubleClick();
    void OnMouseWheel(int delta);
    void OnKeyDown(int virtualKey);

    int _x = 0;
    int _y = 0;
    int _wheelRemainder = 0;
    bool _pressed = false;
    bool _rightButton = false;
};

// Sends one typed character to the widgets of the top layer.
void PostCharInput(unsigned character);

} // namespace Core

extern Core::InputState g_Input;
