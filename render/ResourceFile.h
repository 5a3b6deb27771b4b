#pragma once

#include "render/XmlNodes.h"

#include <string>
#include <vector>

// The records of a resource-description file, read in the order the loader registers them. Entries that
// lack a required attribute are left out with an error line naming the file.
struct FontEntry {
    std::string name;
    float scale = 1.0f;
    float track = 0.0f;
};

struct TextureEntry {
    std::string id;
    std::string path; // basePath + path
    std::string group = "Common";
    bool upload = true;
};

struct SampleEntry {
    std::string id;
    std::string path;
    int mix = 2;
    float scaleVolume = 1.0f;
};

struct TrackEntry {
    std::string id;
    std::string tag = "Common";
    std::string path;
    bool useSoundVolume = false;
    float scaleVolume = 1.0f;
};

// The frame-animation reader takes the element itself, so it lives as long as the parsed document.
struct AnimationEntry {
    std::string id;
    const Xml::Node* element = nullptr;
};

// A numbered texture sequence; the sequence reader takes the element itself. Sequences take part in their
// resource group like textures and are uploaded at once unless "upload" says otherwise.
struct SequenceEntry {
    std::string id;
    std::string group = "Common";
    bool upload = true;
    const Xml::Node* element = nullptr;
};

// A large picture cut into power-of-two chunks ("chunkedTexture" of a "Textures2D" section); the sides
// are rounded up when registered.
struct ChunkedEntry {
    std::string id;
    std::string path; // basePath + path
    std::string group = "Common";
    int chunkWidth = 0;  // up to 0: the default 256
    int chunkHeight = 0;
    bool upload = true;
};
struct ResourceFile {
    std::vector<FontEntry> fonts;
    std::vector<TextureEntry> textures;
    std::vector<ChunkedEntry> chunked;
    std::vector<SampleEntry> samples;
    std::vector<TrackEntry> tracks;
    std::vector<AnimationEntry> animations;
    std::vector<SequenceEntry> sequences;
};

struct SheetEntry {
    std::string path;
    std::string framesPath; // "xml"
    std::string group = "Common";
    bool upload = true;
    bool biteMask = false;
    int maskCell = 1;
    std::string id;
};

// A file name containing "Sheets" names a sheets file; any other names an ordinary resource file.
bool IsSheetsFileName(const std::string& fileName);

// Parses the zero-terminated text in place into document and reads the first "Resources" element.
// False, with an error line, for malformed XML: then nothing is read.
bool ReadResourceFile(Xml::Document& document, char* text, const std::string& fileName, ResourceFile& file);

// The "sheet" elements of every "Sheets" child of every top-level "Resources" element, in document order.
bool ReadSheetsFile(Xml::Document& document, char* text, const std::string& fileName,
                    std::vector<SheetEntry>& sheets);
