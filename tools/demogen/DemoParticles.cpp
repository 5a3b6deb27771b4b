/*
 * Draws three particle pictures on canvases, saves them as PNG files and builds one effect of two
 * particle systems, which it writes in the compact particle form. Each canvas shader computes a
 * pixel's colour from that pixel's centre. Keys, Key and White fill the key lists of a system's
 * parameters. DrawDemoParticles saves the pictures first and the effect last, and reports false if
 * any of the four files failed.
 */
#include "tools/demogen/DemoParticles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/ByteBuffer.h"
#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "render/ParticleEffect.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/ParticleFileWriter.h"

namespace {

// A soft white glow, brightest in the middle.
Canvas Spark()
{
    Canvas canvas(32, 32);
    canvas.Shade([](int x, int y) {
        // Distance from the pixel centre to the canvas centre, in radii: pixel (0, 0) gives
        // hypot(-15.5, -15.5) / 16 ≈ 1.37, which the clamp turns into alpha 0.
        const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
        const float a = std::clamp(1 - d, 0.0f, 1.0f);
        // Squaring gives a soft falloff: at d = 0.5 the alpha is 0.25 * 255 + 0.5, or 64.
        return Rgba{255, 255, 255, static_cast<uint8_t>(a * a * 255 + 0.5f)};
    });
    return canvas;
}

// A five-pointed star whose alpha falls from the centre outwards, so the mask emitter's levels differ.
Canvas Mask()
{
    Canvas canvas(64, 64);
    canvas.Shade([](int x, int y) {
        const float dx = x + 0.5f - 32, dy = 32 - (y + 0.5f);
        const float r = std::hypot(dx, dy);
        // dy grows upwards, and the quarter-turn shift puts the cosine's first peak, and so one
        // point of the star, straight up.
        const float a = std::atan2(dy, dx) - kPi / 2;
        // The edge radius swings between 7 and 29 pixels, with five peaks.
        const float edge = 18 + 11 * std::cos(5 * a);
        if (r > edge)
            return Rgba{0, 0, 0, 0};
        // Alpha runs from 255 at the centre down to 75 at the star's edge.
        return Rgba{255, 255, 255, static_cast<uint8_t>(255 - 180 * r / edge)};
    });
    return canvas;
}

// Sixteen 16 x 16 frames of a coin turning about its vertical axis, row by row from the top left.
Canvas Coin()
{
    Canvas canvas(64, 64);
    for (int frame = 0; frame < 16; ++frame) {
        // Frame 5 lands in the second column of the second row, at (16, 16).
        const int x0 = frame % 4 * 16, y0 = frame / 4 * 16;
        // At frame 8 the cosine is 0, so the floor keeps a sliver 0.56 pixels wide and keeps the
        // division below finite.
        const float half = std::max(0.08f, std::fabs(std::cos(frame * kPi / 16))) * 7;
        canvas.Fill(x0, y0, x0 + 16, y0 + 16,
                    [&](float x, float y) {
                        const float u = (x - x0 - 8) / half, v = (y - y0 - 8) / 7;
                        return u * u + v * v <= 1;
                    },
                    Rgba{240, 190, 40, 255});
    }
    return canvas;
}

void Keys(ParticleParam& param, std::initializer_list<ParticleKey> keys)
{
    // Replaces any keys the parameter already had.
    param._keys.assign(keys);
}

ParticleKey Key(float time, float low, float high)
{
    ParticleKey key;
    key.time = time;
    key.valueLower = low;
    key.valueUpper = high;
    return key;
}

void White(ParticleSystem& system)
{
    // The tail sets its blue keys after this call, so its own curve replaces the white one.
    for (ParticleParamIndex index : {kParamRed, kParamGreen, kParamBlue})
        Keys(system.Param(index), {Key(0, 255, 255), Key(1, 255, 255)});
}

// A comet: a bright head and a tail of sparks blown off a short line behind it.
ParticleEffect Comet()
{
    auto head = std::make_unique<ParticleSystem>();
    head->_name = "head";
    head->_textureName = "spark.png";
    head->_numOfParticles = 6;
    head->_lifeInitial = 0.5f;
    head->_startTime = 0.5f;
    head->_additive = true;
    White(*head);
    Keys(head->Param(kParamSize), {Key(0, 14, 18), Key(1, 18, 22)});
    Keys(head->Param(kParamAlpha), {Key(0, 255, 255), Key(1, 0, 0)});

    auto tail = std::make_unique<ParticleSystem>();
    tail->_name = "tail";
    tail->_textureName = "spark.png";
    tail->_numOfParticles = 60;
    tail->_lifeInitial = 1.0f;
    tail->_lifeVariation = 0.3f;
    tail->_startTime = 1.0f;
    tail->_additive = true;
    tail->_isVelocity = true;
    tail->_emitterType = EmitterType::Rect;
    tail->_shapeFirst = 10;
    tail->_shapeSecond = 10;
    tail->_emitterAngle = 90 * kDegreesToRadians;  // with the rect's own quarter turn: to the left
    tail->_emitterRange = 30 * kDegreesToRadians;
    White(*tail);
    Keys(tail->Param(kParamV), {Key(0, 80, 140), Key(1, 10, 30)});
    Keys(tail->Param(kParamSize), {Key(0, 5, 7), Key(1, 1, 2)});
    Keys(tail->Param(kParamBlue), {Key(0, 200, 255), Key(1, 80, 120)});
    Keys(tail->Param(kParamAlpha), {Key(0, 220, 255), Key(1, 0, 0)});

    ParticleEffect effect;
    effect.SetName("Comet");
    effect.AddSystem(std::move(head));
    effect.AddSystem(std::move(tail));
    return effect;
}

} // namespace

bool DrawDemoParticles(const std::string& gameFolder)
{
    std::error_code error;
    std::filesystem::create_directories(gameFolder + "/textures/Particles", error);
    std::filesystem::create_directories(gameFolder + "/fx", error);
    const std::string folder = gameFolder + "/textures/Particles/";
    bool ok = SavePngImage(Spark().ToImage(), folder + "spark.png");
    // The call comes before "&& ok", so every picture is still saved after an earlier failure.
    ok = SavePngImage(Mask().ToImage(), folder + "mask.png") && ok;
    ok = SavePngImage(Coin().ToImage(), folder + "anim.png") && ok;

    const ParticleEffect comet = Comet();
    ByteBuffer out;
    // Only the effect's address is passed, so comet must stay alive until the writer returns.
    WriteParticleFile(out, {&comet});
    return out.SaveToFile(gameFolder + "/fx/demo2.pbi") && ok;
}
