#pragma once

#include "platform/system/SystemWindow.h"

#include <cstdint>

namespace Platform {

// A bare OpenGL context on the game window that can only clear and present: it shows frames of
// the clear colour until the render device, which owns the real context, is wired in.
bool CreateGlSurface(NativeWindow* window);
void DestroyGlSurface();
bool HasGlSurface();
// Clears the whole drawable to an ARGB colour.
void ClearGlSurface(uint32_t argb);
void PresentGlSurface();

} // namespace Platform
