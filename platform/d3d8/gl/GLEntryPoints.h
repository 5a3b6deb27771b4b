#pragma once

// Entry points and versions of the current context, shared by the pieces that reach past OpenGL 1.1.

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>

namespace D3D8 {

// Null where the driver lacks it.
template <class Function>
void LoadEntryPoint(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// Whether a version string ("3.2 Mesa ...", "1.20", "4.60 NVIDIA") is at least major.minor; minors
// compare as numbers ("1.20" is minor 20).
inline bool VersionAtLeast(const char* version, long major, long minor)
{
    if (!version)
        return false;
    char* end = nullptr;
    const long hasMajor = std::strtol(version, &end, 10);
    const long hasMinor = end && *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return hasMajor > major || (hasMajor == major && hasMinor >= minor);
}

inline const char* GLString(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

}  // namespace D3D8
