/*
 * Builds PNG, JPEG and tar files in memory as byte vectors, and provides a temporary folder whose
 * own log the tests can read back. MakePng and MakeJpeg write through a libpng callback or a
 * libjpeg memory destination, then copy the result into Bytes. MakeTar lays out headers and padded
 * contents the way resource packs read them. TempFolder opens the global log inside itself on
 * construction and deletes itself on destruction.
 */
#pragma once
// Small image files made by the tests themselves.

#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "log/HtmlLog.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

struct PngFixture {
    int width;
    int height;
    int colorType;
    int bitDepth;
    Bytes rows;         // file order, top row first, packed as the file stores them
    Bytes palette;      // r,g,b triples
    Bytes transparency; // tRNS: palette alphas, or a 16-bit grey/RGB key
    double gamma = 0.0; // written as gAMA when not 0
};

// This is the libpng write callback: the io pointer set by png_set_write_fn is the output vector,
// and each chunk is appended to it.
inline void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes MakePng(const PngFixture& fixture)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Only complete r,g,b triples become palette entries; one or two leftover bytes are ignored.
    for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3) {
        palette.push_back({fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
    }
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!fixture.transparency.empty()) {
        if (fixture.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, fixture.transparency.data(), static_cast<int>(fixture.transparency.size()), nullptr);
        } else {
            // Each key channel takes a single byte: the first sets grey and red, and the second
            // and third set green and blue when present.
            png_color_16 key {};
            key.gray = key.red = static_cast<png_uint_16>(fixture.transparency[0]);
            if (fixture.transparency.size() >= 3) {
                key.green = fixture.transparency[1];
                key.blue = fixture.transparency[2];
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    if (fixture.gamma != 0.0)
        png_set_gAMA(png, info, fixture.gamma);
    png_write_info(png, info);
    // Row length comes from an even division, so rows must hold exactly height rows of equal size.
    const size_t rowBytes = fixture.rows.size() / fixture.height;
    for (int y = 0; y < fixture.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(fixture.rows.data() + y * rowBytes));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG of one or three components; pixel(x, y) gives the component values, y from the top.
template <class PixelFn> Bytes MakeJpeg(int width, int height, int components, PixelFn pixel, int quality = 100)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // in_color_space must be set before jpeg_set_defaults, which reads it to choose its defaults.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row buffer serves every scanline, so components the pixel function leaves unwritten keep
    // their earlier values, which start at zero.
    std::vector<uint8_t> row(static_cast<size_t>(width) * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixel(x, y, &row[static_cast<size_t>(x) * components]);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    // The buffer from jpeg_mem_dest belongs to the caller and is freed once it has been copied.
    std::free(buffer);
    return out;
}

// A tar archive of the given files, as resource packs read it.
inline Bytes MakeTar(const std::vector<std::pair<std::string, Bytes>>& files)
{
    Bytes tar;
    for (const auto& file : files) {
        Bytes header(512, 0);
        // Only the name, in the first 100 bytes, and the size, as 11 octal digits at offset 124,
        // are filled; a 60-byte file gets 00000000074.
        std::snprintf(reinterpret_cast<char*>(header.data()), 100, "%s", file.first.c_str());
        std::snprintf(reinterpret_cast<char*>(&header[124]), 12, "%011o", static_cast<unsigned>(file.second.size()));
        tar.insert(tar.end(), header.begin(), header.end());
        tar.insert(tar.end(), file.second.begin(), file.second.end());
        // Pads the contents up to the next 512-byte boundary, so a 1-byte file takes a full block.
        tar.resize((tar.size() + 511) / 512 * 512, 0);
    }
    // Two zero blocks end the archive.
    tar.resize(tar.size() + 1024, 0);
    return tar;
}

// A temporary folder with a log of its own, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the X's to create a directory with a unique name.
        char pattern[] = "/tmp/orv-render-XXXXXX";
        _path = mkdtemp(pattern);
        // Opening the global log inside the folder lets Log() read back what was logged while this
        // folder exists.
        g_Log.Open(_path + "/log.htm", true);
    }
    // Removes the folder and everything in it, including the log.
    ~TempFolder() { std::system(("rm -rf '" + _path + "'").c_str()); }
    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

    void Write(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(*this / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) const { Write(name, Bytes(text.begin(), text.end())); }
    std::string Log() const
    {
        std::ifstream in(*this / "log.htm", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string _path;
};

} // namespace fixtures
