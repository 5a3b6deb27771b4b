#pragma once

#include <string>

class RectangleTexture;

// The field's picture sheets and the small drawing steps its board, head-up display and effects share.
namespace FieldSheets {

// Lower-left texture corner of a frame: the chip sheet has 40-pixel frames, the object sheet 42-pixel
// frames, six per row of a 256-pixel sheet, counted from the top row.
struct Corner {
    float u;
    float v;
};
Corner ChipFrame(int frame);
Corner ObjectFrame(int frame);

// A shared texture by its id (with or without "#"); null when none is registered, with one error line
// per id, so a missing picture leaves a gap and the game goes on.
RectangleTexture* Texture(const std::string& id);
// A texture only when it is loaded, without a line otherwise: the drawing then makes do with plain quads.
RectangleTexture* LoadedTexture(const char* id);
// Binds the texture; false (and the device keeps what it had) when it is null.
bool Bind(RectangleTexture* texture);
// The whole picture at its own size, lower-left corner at (x, y); nothing for none.
void DrawPicture(RectangleTexture* texture, int x, int y);

// The frame at cell size c around the current origin: (-c/2, -c/2, c, c), texture from the corner over c/256.
void DrawFrame(Corner corner, int cellSize);
// White with alpha (clamped to 0 .. 255).
void SetAlpha(int alpha);
void SetColour(int r, int g, int b, int alpha);
// Rounds half away from zero.
int Round(float value);
// Additive (source alpha, one) or normal (source alpha, inverse source alpha) blending.
void Additive(bool on);
// A time bomb's clock: "m:ss" in the first half of each second, "m;ss" in the second; blink runs 0 .. 0.5 .. 0
// over the second.
std::string TimeBombText(float secondsLeft, float& blink);
// Matrix steps with the device's float-array interface.
void Translate(float x, float y, float z = 0.0f);
void Rotate(float degrees, float ax = 0.0f, float ay = 0.0f, float az = 1.0f);

} // namespace FieldSheets
