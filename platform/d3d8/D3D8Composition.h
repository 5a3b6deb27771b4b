#pragma once

// Beyond Direct3D 8: how the OpenGL back end turns a frame's draws into its picture, and what it
// counts while it does, for the frame benchmark and the pixel tests.

#include <string>
#include <vector>

#include "platform/d3d8/D3D8.h"

namespace D3D8 {

struct DrawStatistics {
    struct Label {
        std::string name;
        double asked = 0.0;  // pixels its draws cover
        double drawn = 0.0;  // pixels filled for them
        double changed = 0.0;  // pixels of its draws that differ from the last frame's
    };
    long frames = 0;
    double asked = 0.0;   // pixels the draws cover, one draw after another
    double drawn = 0.0;   // pixels the rasteriser filled for them
    double copied = 0.0;  // pixels of kept pictures copied to the window
    double changed = 0.0;  // pixels of draws that differ from the last frame's
    double steady = 0.0;   // pixels of the draws before the first that differs
    long programmed = 0;   // batches drawn by a stage program
    long batches = 0;      // draw calls the rasteriser was given, each with its state
    std::vector<Label> labels;  // the most drawn first; draws made without a label count under ""
};

// Composition keeps a picture of the last frame and draws only what differs from it, from the last
// opaque rectangle that hides what lies under it; the pixels are the same as drawing every draw.
// On by default where the back end can keep a picture (OpenGL framebuffer objects); off draws each
// draw as it comes. Switching keeps the picture drawn so far.
void SetFrameComposition(IDirect3DDevice8* device, bool on);
bool FrameComposition(IDirect3DDevice8* device);

// Shortcuts give the pixels of the full pipeline at less cost: no filtering where texels land one to one
// on pixels, no blending for an opaque source, tests that pass every fragment dropped, and draws that
// leave every pixel as it was left out. On by default; off draws every draw through the full pipeline.
void SetDrawShortcuts(IDirect3DDevice8* device, bool on);

// GLSL programs draw the stage states they give exactly the pixels of (a texture stage of the texture,
// the vertex colour or their product; the vertex colour alone), faster on the software rasteriser; the
// rest draws with fixed-function stages. On by default where the driver builds them; StagePrograms says
// whether they draw.
void SetStagePrograms(IDirect3DDevice8* device, bool on);
bool StagePrograms(IDirect3DDevice8* device);

// Draws whose texels land one to one on pixels, unfiltered, in one colour go in the program form llvmpipe
// fills rectangles of on its 8-bit span path, with the same pixels at a fraction of the cost (into the
// window and into the kept picture while no depth buffer is attached to it). On by default; off draws them
// as every other draw.
void SetRectangleSpans(IDirect3DDevice8* device, bool on);
bool RectangleSpans(IDirect3DDevice8* device);

// Names the draws that follow in the statistics (null: none); only read while they are collected.
void SetDrawLabel(IDirect3DDevice8* device, const char* label);
// Starts counting afresh, or stops.
void CollectDrawStatistics(IDirect3DDevice8* device, bool on);
DrawStatistics TakeDrawStatistics(IDirect3DDevice8* device);

}  // namespace D3D8
