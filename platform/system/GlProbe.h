#pragma once

#include <string>

namespace System {

// True when the graphics system can make an OpenGL context of at least this version: a hidden window
// and a context are created, asked for their version and destroyed again. Leaves the video subsystem
// as it found it.
bool CanCreateOpenGlContext(int major, int minor);

// True when a GL_VERSION text ("2.1 Mesa 22.3.6", "4.5 (Compatibility Profile) ...") names at least
// major.minor. Drivers hand out any version they have for a request below 3.0, so the text decides.
bool OpenGlVersionAtLeast(const char* version, int major, int minor);

// A blocking error box without an owner window; without a display it does nothing.
void ShowErrorBox(const std::string& title, const std::string& text);

} // namespace System
