// Pictures and packs: each picture is decoded as a texture with its hit mask, uploaded and drawn.
#include "tests/fuzz/FuzzSupport.h"

#include "foundation/ResourcePacks.h"
#include "render/HitMask.h"
#include "render/RectangleTexture.h"
#include "tools/crimplet/FixTransparentPixels.h"
#include "tools/crimplet/ImageBuffers.h"


namespace {

void UseTexture(const std::string& path)
{
    RectangleTexture texture;
    texture.SetHitMask(true, 128);
    texture.Load(path);
    texture.Upload(false);
    Fuzz::DrawFrame([&] { texture.DrawAt(GamePoint(10, 20)); });
    const IntRect rect = texture.GetRect();
    texture.IsTransparent(rect.w / 2, rect.h / 2);
    texture.IsTransparent(-1, rect.h + 1);
}

} // namespace

FUZZ_TARGET(png)
{
    UseTexture(Fuzz::WriteInput("in.png", data, size));
}

FUZZ_TARGET(jpeg)
{
    UseTexture(Fuzz::WriteInput("in.jpg", data, size));
}

// Colour file, separator line, grey alpha file.
FUZZ_TARGET(jpegpair)
{
    const auto [colour, alpha] = Fuzz::SplitInput(data, size);
    Fuzz::WriteInput("in_pb.jpg", colour);
    Fuzz::WriteInput("in_pa.jpg", alpha);
    UseTexture("in.png");
}

FUZZ_TARGET(dds)
{
    UseTexture(Fuzz::WriteInput("in.dds", data, size));
}

// A picture's ".alphamap" beside it. The first four bytes give the picture's size, any the format's 16-bit
// sizes allow, and the fifth the mask's cell size; the mask is asked about a spread of points over it and
// past its edges. The same file is read again for a "@2x" picture of that size, as the game reads one (the
// plain mask spread over the doubled picture), when its cells are no more than a large picture's pixels:
// that read costs one step a cell, as many as the picture has.
FUZZ_TARGET(hitmask)
{
    constexpr std::size_t kHeader = 5;
    constexpr long kMostDoubledCells = 1L << 24;
    if (size < kHeader)
        return;
    const int width = data[0] | data[1] << 8;
    const int height = data[2] | data[3] << 8;
    const std::string& path = Fuzz::WriteInput("mask.alphamap", data + kHeader, size - kHeader);
    HitMask mask;
    mask.SetCellSize(data[4]);
    mask.Load(path, width, height, 1.0f, 1.0f);
    constexpr int kProbes = 48;
    for (int i = -1; i <= kProbes; ++i)
        for (int j = -1; j <= kProbes; ++j)
            mask.IsSolid(i * width / kProbes, j * height / kProbes, width);
    mask.IsSolid(width - 1, height - 1, width);
    const int cell = mask.GetCellSize();
    if (long((width + cell - 1) / cell) * long((height + cell - 1) / cell) > kMostDoubledCells)
        return;
    HitMask doubled;
    doubled.SetCellSize(data[4]);
    doubled.Load(Fuzz::WriteInput("mask@2x.alphamap", data + kHeader, size - kHeader), width, height, 1.0f, 1.0f);
    for (int i = -1; i <= kProbes; ++i)
        doubled.IsSolid(i * width / kProbes, i * height / kProbes, width);
    doubled.IsSolid(width - 1, height - 1, width);
}

// A tar pack mapped as the game maps one (kept out of the working folder, whose packs the game maps
// itself); every entry is found and read.
FUZZ_TARGET(tar)
{
    const std::string& path = Fuzz::WriteInput("packs/pack.tar", data, size);
    ResourcePacks packs;
    if (!packs.AddArchive(path))
        return;
    for (const std::string& name : packs.FindFiles("*")) {
        if (packs.Open(name)) {
            unsigned char buffer[64];
            while (packs.ReadWindow(buffer, sizeof buffer)) {
            }
            packs.SkipWindow(1000);
        }
    }
    packs.Exists("Missing/../x.txt");
}

// Crimplet's job on one file: decode, fill the transparent pixels, write the PNG back.
FUZZ_TARGET(crimplet_png)
{
    static const bool buffers = Crimplet::AllocateImageBuffers(std::size_t(16) * 1024 * 1024);
    if (!buffers)
        return;
    const std::string& path = Fuzz::WriteInput("crimplet.png", data, size);
    Crimplet::FixTransparentPixels(path, "crimplet-out.png");
}
