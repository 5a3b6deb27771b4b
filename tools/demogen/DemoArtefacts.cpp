#include "tools/demogen/DemoArtefacts.h"

#include <cmath>
#include <filesystem>

#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

struct DemoArtefact {
    const char* folder;
    int pieces;
    Rgba base;
    Rgba mark;
    int piece;  // the edge of a square piece; the picture is three pieces wide and two high
};

// A tablet with a ring on it: every piece holds part of the ring, so a missing piece shows.
Canvas Tablet(const DemoArtefact& artefact)
{
    const int width = 3 * artefact.piece, height = 2 * artefact.piece;
    const float scale = float(artefact.piece) / 80.0f;
    Canvas canvas(width, height);
    canvas.Shade([&](int x, int y) {
        const float edge = std::fmin(std::fmin(x, width - 1 - x), std::fmin(y, height - 1 - y));
        return Mix(artefact.base, Rgba{40, 30, 20, 255}, edge < 4 ? 0.6f : 0.0f);
    });
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    auto ring = [&](float x, float y) {
        const float r = std::hypot((x - cx) / 1.4f, y - cy);
        return r > 40.0f * scale && r < 58.0f * scale;
    };
    canvas.Fill(0, 0, width, height, ring, artefact.mark);
    return canvas;
}

Canvas Cut(const Canvas& full, int left, int top, int size)
{
    Canvas piece(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            piece.At(x, y) = full.At(left + x, top + y);
    return piece;
}

} // namespace

bool DrawDemoArtefacts(const std::string& gameFolder)
{
    // The first two stages' tablets, those of the five countries the demo's journey does not reach (the
    // artifact screen shows them once every stone is lit), and the calendar of the bonus levels, ninth.
    const DemoArtefact artefacts[] = {
        {"italy", 5, Rgba{190, 150, 90, 255}, Rgba{230, 60, 40, 255}, 80},
        {"france", 6, Rgba{120, 140, 190, 255}, Rgba{250, 220, 80, 255}, 80},
        {"china", 6, Rgba{200, 70, 60, 255}, Rgba{250, 210, 80, 255}, 80},
        {"scandinavia", 6, Rgba{140, 170, 200, 255}, Rgba{240, 240, 250, 255}, 80},
        {"japan", 6, Rgba{235, 225, 210, 255}, Rgba{200, 40, 50, 255}, 80},
        {"greece", 6, Rgba{230, 230, 220, 255}, Rgba{60, 110, 200, 255}, 80},
        {"africa", 6, Rgba{200, 140, 60, 255}, Rgba{90, 50, 30, 255}, 80},
        // The bonus levels' stone calendar, shown at half its size in the level's slot.
        {"calendar", 6, Rgba{150, 150, 140, 255}, Rgba{70, 170, 200, 255}, 120},
    };
    bool ok = true;
    for (const DemoArtefact& artefact : artefacts) {
        const std::string folder = gameFolder + "/textures/artefacts/" + artefact.folder;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const Canvas full = Tablet(artefact);
        ok = SavePngImage(full.ToImage(), folder + "/full.png") && ok;
        // Piece n sits at x = n % 3 * size, y = n / 3 * size counted from the bottom, as Artefact.xml places it.
        const int size = artefact.piece;
        for (int n = 0; n < artefact.pieces; ++n) {
            const Canvas piece = Cut(full, n % 3 * size, (1 - n / 3) * size, size);
            ok = SavePngImage(piece.ToImage(), folder + "/" + std::to_string(n + 1) + ".png") && ok;
        }
    }
    return ok;
}
