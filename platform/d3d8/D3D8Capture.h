#pragma once

// Reading the back buffer back, for tests and screenshots.

#include <vector>

#include "platform/d3d8/D3D8.h"

namespace D3D8 {

// The rectangle's pixels as A8R8G8B8, x and y in window pixels from the top-left corner, after
// every draw so far. False for a recording device, a released one, or a failed read.
bool ReadBackBuffer(IDirect3DDevice8* device, int x, int y, int width, int height, std::vector<D3DCOLOR>& pixels);

}  // namespace D3D8
