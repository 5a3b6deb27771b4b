#pragma once

#include "foundation/GamePoint.h"

class FormattedText;

// The one hover timer of every tooltip: a caller with another owner id takes it over from zero.
struct ToolTipFade {
    float hoverTime = 0.0f;
    float alpha = 0.0f; // 0 to 255
    int owner = 0;
};
extern ToolTipFade g_ToolTipFade;

// Advances the shared timer: after showDelay of hovering the tooltip fades in (with "ToolTipMatch3"),
// and from hideTime on (when positive) it fades out again.
void UpdateToolTipFade(float dt, bool hovering, float hideTime, float showDelay, float fadeSpeed, int owner);

// A framed tooltip of size (w, h) next to the anchor (x, y), on the side where the bounds leave room, with
// arrows pointing at the anchor; drawn once the shared hover time has reached showDelay.
void DrawFramedToolTip(int x, int y, int w, int h, float distance, FormattedText* text, int left, int bottom,
                       int right, int top, int textOffset, float showDelay);

// The world map's tooltip for a text area of (w, h) at the anchor; returns the top-left corner of the
// text area (also written to out when given), in the device colour the caller has set.
GamePoint DrawMapToolTip(int x, int y, int w, int h, GamePoint* out = nullptr);

// A nine-slice frame drawn around the rectangle.
void DrawToolTipFrame(int x, int y, int w, int h);

// The bouncing arrow with its shadow, turned by angle degrees.
void DrawToolTipArrow(int x, int y, float time, int angle);

// Back to the program's start: timer cleared, textures fetched again on the next call (tests).
void ResetToolTips();
