#pragma once

#include <string>

namespace System {

// True when the graphics system can make an OpenGL context of at least this version: a hidden window
// and a context are created and destroyed again. Leaves the video subsystem as it found it.
bool CanCreateOpenGlContext(int major, int minor);

// A blocking error box without an owner window; without a display it does nothing.
void ShowErrorBox(const std::string& title, const std::string& text);

} // namespace System
