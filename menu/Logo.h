#pragma once

#include "foundation/KeyTrack.h"
#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

#include <memory>
#include <string>
#include <vector>

class EffectList;
class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// One node of the logo's grids: its place (also its texture coordinate), a push used by the blur grid and
// its light weight.
struct LogoNode {
    float u = 0.0f;
    float v = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float a = 1.0f;
};

// A soft light wandering over the letters; all three tracks are read at logo time / 10.
struct LogoLight {
    KeyTrack x;       // grid space, 0..1
    KeyTrack y;
    KeyTrack spread;  // scales the fall-off
};

// The main menu's title: base, letters, a glow lit by wandering lights, a blur pushed away from the lit
// places, three stones that shine where the light is, and now and then a sparkle on a stone.
// Positions are used as the file gives them (y is not turned upside down).
class Logo : public Widget {
public:
    using Grid = std::vector<std::vector<LogoNode>>;  // [column][row]

    struct Layer {
        GUI::WidgetTexture texture;  // shared, or made for the widget
        int x = 0;
        int y = 0;
    };

    Logo(const std::string& name, const TiXmlElement& element);
    ~Logo() override;

    void DoubleClick(const GamePoint& /*point*/) override {}
    void MouseWheel(int /*step*/) override {}
    void Reset() override {}
    void AcceptMessage(const Message& /*message*/) override {}
    void Draw() override;
    void Update(float seconds) override;

    int Columns() const { return _columns; }
    int Rows() const { return _rows; }
    float LightSize() const { return _lightSize; }
    const Grid& GlowGrid() const { return _glow; }
    const Grid& BlurGrid() const { return _blur; }
    std::vector<LogoLight>& Lights() { return _lights; }
    float LogoTime() const { return _time; }
    float SparkleTimer() const { return _sparkleTimer; }
    const EffectList& Sparkles() const { return *_sparkles; }
    // Stones A, B and C.
    const Layer& Stone(int index) const { return _stones[index]; }
    // The glow node whose light a stone takes; null without a grid or a base picture to place it in.
    const LogoNode* StoneNode(const Layer& stone) const;

private:
    void ReadGlowItem(const TiXmlElement& item);
    void BuildGrid();
    void CreateLights(int count);
    void RenewLights();
    void LightGrid();
    void PushBlur();
    void StartSparkle();
    void DrawGlow() const;
    // One cell of a grid as a quad, its corners pushed by push times their displacement.
    void DrawCell(const Layer& layer, const Grid& grid, int c, int r, float push) const;
    void DrawStone(const Layer& stone) const;
    void DrawBlur() const;

    Layer _base;
    Layer _glowLayer;
    Layer _blurLayer;
    Layer _letters;
    Layer _stones[3];
    bool _hasGlow = false;

    std::vector<LogoLight> _lights;
    float _lightSize = 1.0f;
    int _columns = 1;
    int _rows = 1;
    Grid _glow;
    Grid _blur;

    float _sparkleTimer = 0.0f;
    std::shared_ptr<EffectList> _sparkles;
    float _time = 0.0f;
};

} // namespace MainMenu
