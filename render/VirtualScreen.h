#pragma once

// The virtual screen the whole game draws in and takes its input in (origin bottom-left, y up); the render
// device places it in the back buffer. GUI files count y from its top.
constexpr int kVirtualScreenWidth = 800;
constexpr int kVirtualScreenHeight = 600;
