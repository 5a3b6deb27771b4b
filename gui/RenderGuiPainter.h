#pragma once

#include "gui/GuiPainter.h"

#include <vector>

namespace Core {

// The framework's own drawing through the render device.
class RenderGuiPainter : public GuiPainter {
public:
    void BeginChildClip(const IntRect& rect) override;
    void EndChildClip() override;
    void BeginEffects(const GamePoint& origin) override;
    void EndEffects() override;
    void DrawBackground(RectangleTexture& texture) override;
    void DrawPausePicture(const std::string& text) override;
    void DrawDebugOverlay(const DebugOverlayInfo& info) override;
    void BeginNamedDraws(const std::string& name) override;
    void EndNamedDraws() override;

private:
    // Clips begun and not yet ended; ending an inner one gives the outer one its viewport back.
    std::vector<IntRect> _clips;
};

} // namespace Core
