#pragma once

#include "render/XmlNodes.h"

#include <memory>
#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

// A run of numbered picture files, one texture per frame, brought into video memory and out of it with its
// resource group. Frame i comes from path + prefix + number (a "0" before numbers below 10) + "." + format,
// the number being start + i * step.
class TextureSequence {
public:
    TextureSequence(const std::string& path, const std::string& prefix, const std::string& format, int count,
                    int start, int step);
    ~TextureSequence();
    TextureSequence(const TextureSequence&) = delete;
    TextureSequence& operator=(const TextureSequence&) = delete;

    // Decodes and uploads every frame; files that cannot be read are reported by the image loader.
    void Load();
    // Frees the device textures; the frame textures themselves stay.
    void Release();

    std::string FramePath(int index) const;
    int GetCount() const { return int(_frames.size()); }
    // Null outside 0 .. count - 1.
    RectangleTexture* GetFrame(int index) const;

    std::vector<std::unique_ptr<RectangleTexture>> _frames;
    std::string _path;
    std::string _prefix;
    std::string _format;
    int _start = 0;
    int _step = 1;
    int _count = 0;
};

// A sequence from an element with "path", "prefix", "format" and "keys" (the count), and optional "start"
// and "step"; null, with an error line, when a required attribute is missing.
TextureSequence* LoadTextureSequence(const TiXmlElement* element);
TextureSequence* LoadTextureSequence(const Xml::Node* element);
