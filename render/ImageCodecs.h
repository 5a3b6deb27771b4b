#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Image;
struct GfxFileInfo;

// The bytes of one image file: a resource-pack entry read in place or a disk file read whole.
struct ImageBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Largest side a decoder accepts; larger headers are reported as bad data.
constexpr int kMaxImageSide = 16384;

// Decoders over bytes in memory. With an info record only the header is read
// into it; otherwise the picture is decoded into the image. On bad data they
// return false with a message in error and leave image and info unchanged.
bool DecodePng(ImageBytes in, Image* image, GfxFileInfo* info, std::string& error);
bool DecodeJpeg(ImageBytes in, Image* image, GfxFileInfo* info, std::string& error);
// Colour file and grey alpha file into one 8888 picture. A pair that does not
// fit (sizes differ, grey colour file, broken alpha file) decodes the colour
// file alone, returns true and puts the reason into warning.
bool DecodeJpegPair(ImageBytes colour, ImageBytes alpha, Image* image, std::string& error, std::string& warning);
// DXT1, DXT3 and DXT5 are decoded to 8888 pixels so they upload like any other picture.
bool DecodeDds(ImageBytes in, Image* image, GfxFileInfo* info, std::string& error);

// Encoders; the image is taken as any decoded layout and written as RGBA PNG or RGB JPEG.
bool EncodePng(const Image& image, std::vector<uint8_t>& out);
bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out);
