#pragma once

#include <string>
#include <vector>

class TiXmlElement;

// One letter of a story page: a byte of a line with its own fade-in, arc, turn and glow.
struct HistoryGlyph {
    signed char byte = 0;
    float targetX = 0.0f, targetY = 0.0f;
    float x = 0.0f, y = 0.0f;
    float alpha = 0.0f;
    float appearDuration = 0.0f;
    float spread = 0.85f;
    float delay = 0.0f;
    float pulse = 0.0f;
    float pulseDuration = 0.0f;
    float pulseTime = 0.0f;
    float wobbleX = 0.0f, wobbleY = 0.0f;
    float angle = 0.0f;
    float startOffsetX = 0.0f, startOffsetY = 0.0f;
    // The whole UTF-8 character this byte starts; empty for continuation bytes, which draw nothing.
    std::string character;
};

// The letter-by-letter text of one story page: the lines of a text resource centred on a point, every
// letter flying in on its own schedule, the block slowly spreading, random letters glowing, and a fast
// fly-apart fade when the page is left.
class HistoryText {
public:
    static constexpr float kAppearTime = 2.5f;
    static constexpr float kHideTime = 1.0f;
    // The block, centred on the screen, spreads until its widest line is this far from the screen's edges.
    static constexpr float kEdgeMargin = 20.0f;

    // Lays out the text named by the page's "FromText" "textName"; without it the page stays empty.
    void Load(const TiXmlElement& page);
    // Lays out the lines of the text resource of that name; no resource or no lines: no glyphs.
    void Layout(const std::string& textName);
    void Reset();
    void StartHide();
    void FinishAppear();
    bool IsAppeared() const { return _appeared; }
    bool IsHiding() const { return _hiding; }
    void Update(float dt);
    // Draws the block with its centre on the screen point.
    void Draw(int centreX, int centreY) const;

    const std::vector<HistoryGlyph>& Glyphs() const { return _glyphs; }
    float HalfWidth() const { return _halfWidth; }
    float HalfHeight() const { return _halfHeight; }
    float Elapsed() const { return _elapsed; }

private:
    void UpdateAppear(float dt);
    void UpdateHide(float dt);
    void PickGlowingGlyphs();
    // The spread at which the widest line reaches the margin; a block already wider keeps its spread.
    float HeldSpread() const;
    float CentreX() const { return _halfWidth; }
    float CentreY() const { return -_halfHeight; }

    bool _appeared = false;
    bool _hiding = false;
    std::string _font;
    std::vector<HistoryGlyph> _glyphs;
    float _elapsed = 0.0f;
    float _pulseTimer = 0.0f;
    float _halfWidth = 0.0f;
    float _halfHeight = 0.0f;
};
