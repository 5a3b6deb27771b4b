#include "render/ImageFiles.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/DiskPaths.h"
#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "foundation/ResourcePacks.h"
#include "render/GfxFileInfo.h"
#include "render/Image.h"
#include "render/ImageCodecs.h"
#include "log/HtmlLog.h"

namespace {

// Headers lie at the start of a file; a JPEG's may follow large metadata, which a second read covers.
constexpr size_t kHeaderBytes = 64 * 1024;

// The file's first limit bytes (all of it when shorter); cut tells whether more followed.
bool ReadDiskFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, bool& cut)
{
    std::FILE* file = OpenDiskFile(path, "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        cut = static_cast<size_t>(size) > limit;
        bytes.resize(cut ? limit : static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

// A pack entry is decoded in place; the mapping outlives the decode, so the
// bytes stay valid even when another file is opened through the window.
bool OpenPacked(const std::string& path, ImageBytes& bytes)
{
    ResourcePacks& packs = ResourcePacks::Instance();
    if (!packs.HasPacks() || !packs.Open(path))
        return false;
    bytes = ImageBytes {packs.Window().data, static_cast<size_t>(packs.Window().size)};
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

// The bytes of one image file: a pack entry in place, or a disk file read whole.
class ImageFileBytes {
public:
    // A disk file is read up to limit bytes.
    bool Open(const std::string& path, size_t limit = SIZE_MAX)
    {
        if (OpenPacked(path, _bytes))
            return true;
        if (!ReadDiskFile(path, limit, _disk, _cut))
            return false;
        _bytes = ImageBytes {_disk.data(), _disk.size()};
        return true;
    }
    ImageBytes Get() const { return _bytes; }
    bool IsCut() const { return _cut; }

private:
    ImageBytes _bytes;
    std::vector<uint8_t> _disk;
    bool _cut = false;
};

using Decoder = bool (*)(ImageBytes, Image*, GfxFileInfo*, std::string&);

// Every decoding failure is logged as what went wrong, then the file.
void LogDecodeError(const std::string& error, const std::string& path)
{
    LogError(error + ": " + path);
}

void ReadImage(Decoder decode, Image* image, const std::string& path, GfxFileInfo* info, bool reportMissing = true)
{
    // Sizes are asked for every texture a resource file declares: read no more than the header needs.
    ImageFileBytes file;
    if (!file.Open(path, info ? kHeaderBytes : SIZE_MAX)) {
        if (reportMissing)
            LogError("Failed to open the file: " + path);
        return;
    }
    std::string error;
    if (decode(file.Get(), image, info, error))
        return;
    if (file.IsCut() && file.Open(path) && decode(file.Get(), image, info, error))
        return;
    LogDecodeError(error, path);
}

} // namespace

int FindImageVariant(std::string& path, std::string& alpha)
{
    const std::string stem = RemoveExtension(path);
    path = stem;
    struct Variant {
        const char* suffix;
        const char* alphaSuffix;
        int kind;
    };
    static const Variant kVariants[] = {
        {".dds", nullptr, kImageDds},
        {"_pb.jpg", "_pa.jpg", kImageJpeg},
        {"_b.jpg", nullptr, kImageJpeg},
        {".jpg", nullptr, kImageJpeg},
        {"_tb.jpg", "_ta.jpg", kImageJpeg},
        {".png", nullptr, kImagePng},
    };
    for (const Variant& variant : kVariants) {
        if (!FileExists(stem + variant.suffix))
            continue;
        alpha.clear();
        if (variant.alphaSuffix && FileExists(stem + variant.alphaSuffix))
            alpha = stem + variant.alphaSuffix;
        path = stem + variant.suffix;
        return variant.kind;
    }
    return kImageNone;
}

void ReadPngImage(Image* image, const std::string& path, GfxFileInfo* info)
{
    ReadImage(DecodePng, image, path, info);
}

void ReadJpegImage(Image* image, const std::string& path, GfxFileInfo* info)
{
    ReadImage(DecodeJpeg, image, path, info);
}

void ReadJpegPairImage(Image* image, const std::string& colourPath, const std::string& alphaPath)
{
    ImageFileBytes colour;
    if (!colour.Open(colourPath)) {
        LogError("Failed to open the file: " + colourPath);
        return;
    }
    ImageFileBytes alpha;
    if (!alpha.Open(alphaPath)) {
        LogError("Failed to open the file: " + alphaPath);
    }
    std::string error;
    std::string warning;
    if (!DecodeJpegPair(colour.Get(), alpha.Get(), image, error, warning)) {
        LogDecodeError(error, colourPath);
    } else if (!warning.empty()) {
        LogError("JPEG pair " + colourPath + " / " + alphaPath + ": " + warning);
    }
}

void ReadDdsImage(Image* image, const std::string& path, GfxFileInfo* info)
{
    // A DDS file that cannot be opened has always gone unreported.
    ReadImage(DecodeDds, image, path, info, false);
}

bool SavePngImage(const Image& image, const std::string& path)
{
    std::vector<uint8_t> bytes;
    return EncodePng(image, bytes) && WriteFileReplacing(path, bytes);
}

bool SaveJpegImage(const Image& image, const std::string& path, int quality)
{
    std::vector<uint8_t> bytes;
    if (!EncodeJpeg(image, quality, bytes))
        return false;
    if (!WriteFileReplacing(path, bytes)) {
        LogError("couldn't create file '" + path + "'");
        return false;
    }
    return true;
}
