#pragma once

#include <string>

class Image;
struct GfxFileInfo;

// Kinds of image file the variant probe finds.
enum ImageKind { kImageNone = 0, kImagePng = 1, kImageJpeg = 2, kImageDds = 4 };

// Cuts the extension off the path and looks for the variants in their fixed
// order (DDS, JPEG pair, JPEG, JPEG pair, PNG); path becomes the file to decode,
// alpha the separate JPEG alpha file or empty.
int FindImageVariant(std::string& path, std::string& alpha);

// Each reader takes the file from the resource packs when they hold it, else
// from disk. With info only the header is read into it; otherwise the picture
// is decoded into the image. Failures are logged and leave the image unchanged.
void ReadPngImage(Image* image, const std::string& path, GfxFileInfo* info);
void ReadJpegImage(Image* image, const std::string& path, GfxFileInfo* info);
void ReadJpegPairImage(Image* image, const std::string& colourPath, const std::string& alphaPath);
void ReadDdsImage(Image* image, const std::string& path, GfxFileInfo* info);

// Writers; the file is replaced only once it is complete.
bool SavePngImage(const Image& image, const std::string& path);
bool SaveJpegImage(const Image& image, const std::string& path, int quality);
