#pragma once

#include "foundation/GamePoint.h"
#include "foundation/InstalledHost.h"

#include <string>
#include <vector>

class RectangleTexture;

namespace Core {

// What the layer stack and the debug overlay show besides the layers themselves.
struct DebugOverlayInfo {
    unsigned textureMegabytesUsed = 0;
    long workingSetKilobytes = 0;
    GamePoint mouse;
    std::vector<std::string> layers;          // bottom first; the last is the top layer
    std::vector<std::string> resourceGroups;  // ascending, no duplicates
};

// The drawing the GUI framework does itself, apart from what concrete widgets draw. The render device
// back end implements it; the default draws nothing, so the framework also runs without a screen.
class GuiPainter {
public:
    virtual ~GuiPainter() = default;

    // Clips the children of a widget to a rectangle (lower-left corner, y up) for one tree draw.
    virtual void BeginChildClip(const IntRect& /*rect*/) {}
    virtual void EndChildClip() {}
    // Effects of a widget are drawn translated to its lower-left corner; the vertex colour is opaque
    // white again afterwards.
    virtual void BeginEffects(const GamePoint& /*origin*/) {}
    virtual void EndEffects() {}
    virtual void DrawBackground(RectangleTexture& /*texture*/) {}
    // The dark veil with the centred "Pause" text, while the application is inactive.
    virtual void DrawPausePicture(const std::string& /*text*/) {}
    virtual void DrawDebugOverlay(const DebugOverlayInfo& /*info*/) {}
    // Names the draws between the two calls in the render statistics; nested names add up.
    virtual void BeginNamedDraws(const std::string& /*name*/) {}
    virtual void EndNamedDraws() {}
};

inline GuiPainter& GetGuiPainter() { return InstalledHost<GuiPainter>::Get(); }
// Null restores the painter that draws nothing.
inline void SetGuiPainter(GuiPainter* painter) { InstalledHost<GuiPainter>::Set(painter); }

} // namespace Core
