#include "tools/demogen/DemoArtefacts.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;
constexpr int kPiece = 80;

struct DemoArtefact {
    const char* folder;
    int pieces;
    Rgba base;
    Rgba mark;
};

// A tablet with a ring on it: every piece holds part of the ring, so a missing piece shows.
Canvas Tablet(const DemoArtefact& artefact)
{
    Canvas canvas(kWidth, kHeight);
    canvas.Shade([&](int x, int y) {
        const float edge = std::fmin(std::fmin(x, kWidth - 1 - x), std::fmin(y, kHeight - 1 - y));
        return Mix(artefact.base, Rgba{40, 30, 20, 255}, edge < 4 ? 0.6f : 0.0f);
    });
    const float cx = kWidth / 2.0f;
    const float cy = kHeight / 2.0f;
    auto ring = [&](float x, float y) {
        const float r = std::hypot((x - cx) / 1.4f, y - cy);
        return r > 40.0f && r < 58.0f;
    };
    canvas.Fill(0, 0, kWidth, kHeight, ring, artefact.mark);
    return canvas;
}

// The calendar of the bonus levels: a stone disc with the eight coloured stones of the ring round a sun.
Canvas Calendar()
{
    // On a slab of dark stone, so that every piece shows some of it.
    Canvas canvas(kWidth, kHeight);
    canvas.Shade([&](int x, int y) {
        const float edge = std::fmin(std::fmin(x, kWidth - 1 - x), std::fmin(y, kHeight - 1 - y));
        const float grain = 0.9f + 0.1f * std::sin(x * 0.37f) * std::sin(y * 0.23f);
        const Rgba stone{uint8_t(80 * grain), uint8_t(70 * grain), uint8_t(90 * grain), 255};
        return edge < 4 ? Mix(stone, Rgba{20, 15, 25, 255}, 0.6f) : stone;
    });
    const float cx = kWidth / 2.0f;
    const float cy = kHeight / 2.0f;
    canvas.Fill(0, 0, kWidth, kHeight, [&](float x, float y) { return std::hypot(x - cx, y - cy) < 76.0f; },
                Rgba{120, 110, 100, 255});
    canvas.Fill(0, 0, kWidth, kHeight, [&](float x, float y) { return std::hypot(x - cx, y - cy) < 70.0f; },
                Rgba{165, 150, 130, 255});
    canvas.Fill(0, 0, kWidth, kHeight, [&](float x, float y) { return std::hypot(x - cx, y - cy) < 24.0f; },
                Rgba{240, 200, 60, 255});
    const Rgba stones[8] = {{255, 120, 120, 255}, {255, 190, 120, 255}, {255, 240, 140, 255}, {150, 255, 160, 255},
                            {140, 240, 255, 255}, {150, 180, 255, 255}, {210, 150, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) / 8.0f * 6.2831853f;
        const float sx = cx + 48.0f * std::cos(a), sy = cy + 48.0f * std::sin(a);
        canvas.Fill(0, 0, kWidth, kHeight, [&](float x, float y) { return std::hypot(x - sx, y - sy) < 11.0f; },
                    stones[i]);
    }
    return canvas;
}

Canvas Cut(const Canvas& full, int left, int top)
{
    Canvas piece(kPiece, kPiece);
    for (int y = 0; y < kPiece; ++y)
        for (int x = 0; x < kPiece; ++x)
            piece.At(x, y) = full.At(left + x, top + y);
    return piece;
}

} // namespace

bool DrawDemoArtefacts(const std::string& gameFolder)
{
    // The first two stages' tablets, those of the five countries the demo's journey does not reach (the
    // artifact screen shows them once every stone is lit), and the calendar of the bonus levels, ninth.
    const DemoArtefact artefacts[] = {
        {"italy", 5, Rgba{190, 150, 90, 255}, Rgba{230, 60, 40, 255}},
        {"france", 6, Rgba{120, 140, 190, 255}, Rgba{250, 220, 80, 255}},
        {"china", 6, Rgba{200, 70, 60, 255}, Rgba{250, 210, 80, 255}},
        {"scandinavia", 6, Rgba{140, 170, 200, 255}, Rgba{240, 240, 250, 255}},
        {"japan", 6, Rgba{235, 225, 210, 255}, Rgba{200, 40, 50, 255}},
        {"greece", 6, Rgba{230, 230, 220, 255}, Rgba{60, 110, 200, 255}},
        {"africa", 6, Rgba{200, 140, 60, 255}, Rgba{90, 50, 30, 255}},
        {"calendar", 6, Rgba{0, 0, 0, 0}, Rgba{0, 0, 0, 0}},
    };
    bool ok = true;
    for (const DemoArtefact& artefact : artefacts) {
        const std::string folder = gameFolder + "/textures/artefacts/" + artefact.folder;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const Canvas full = std::string(artefact.folder) == "calendar" ? Calendar() : Tablet(artefact);
        ok = SavePngImage(full.ToImage(), folder + "/full.png") && ok;
        const int columns = kWidth / kPiece;
        for (int n = 0; n < artefact.pieces; ++n) {
            const Canvas piece = Cut(full, n % columns * kPiece, n / columns * kPiece);
            ok = SavePngImage(piece.ToImage(), folder + "/" + std::to_string(n + 1) + ".png") && ok;
        }
    }
    return ok;
}
