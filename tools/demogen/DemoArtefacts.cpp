#include "tools/demogen/DemoArtefacts.h"

#include <cmath>
#include <filesystem>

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
    const DemoArtefact artefacts[] = {
        {"italy", 5, Rgba{190, 150, 90, 255}, Rgba{230, 60, 40, 255}},
        {"france", 6, Rgba{120, 140, 190, 255}, Rgba{250, 220, 80, 255}},
    };
    bool ok = true;
    for (const DemoArtefact& artefact : artefacts) {
        const std::string folder = gameFolder + "/textures/artefacts/" + artefact.folder;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const Canvas full = Tablet(artefact);
        ok = SavePngImage(full.ToImage(), folder + "/full.png") && ok;
        const int columns = kWidth / kPiece;
        for (int n = 0; n < artefact.pieces; ++n) {
            const Canvas piece = Cut(full, n % columns * kPiece, n / columns * kPiece);
            ok = SavePngImage(piece.ToImage(), folder + "/" + std::to_string(n + 1) + ".png") && ok;
        }
    }
    return ok;
}
