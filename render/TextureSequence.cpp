/*
 * Builds numbered frame sequences from XML elements of either parser and loads their frames.
 * ReadSequence reads attributes through the Xml::Attribute overloads, so the TinyXML and RapidXml
 * entry points share one body. The constructor clamps the frame count and creates empty textures
 * at once, so GetFrame hands out stable pointers before Load runs. Load then decodes and uploads
 * each frame from FramePath, and Release frees only the device side.
 */
#include "render/TextureSequence.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/XmlElements.h"
#include "log/HtmlLog.h"

#include <cstdint>

namespace {

// Far beyond any real sequence; a count read from a broken file must not exhaust memory.
constexpr int kMaxFrames = 10000;

template <class Element>
TextureSequence* ReadSequence(const Element* element)
{
    if (!element)
        return nullptr;
    const char* path = Xml::Attribute(element, "path");
    const char* prefix = Xml::Attribute(element, "prefix");
    const char* format = Xml::Attribute(element, "format");
    const char* keys = Xml::Attribute(element, "keys");
    if (!path || !prefix || !format || !keys) {
        LogError(std::string("Texture sequence without \"path\", \"prefix\", \"format\" or \"keys\" left out") +
                 (prefix ? std::string(": ") + prefix : std::string()));
        return nullptr;
    }
    // "start" and "step" are optional; without them frame i is numbered i.
    int start = 0, step = 1;
    if (const char* text = Xml::Attribute(element, "start"))
        TryParseInt(text, start);
    if (const char* text = Xml::Attribute(element, "step"))
        TryParseInt(text, step);
    // The sequence is allocated with new and returned to the caller, who owns it.
    return new TextureSequence(path, prefix, format, ParseInt(keys), start, step);
}

} // namespace

TextureSequence::TextureSequence(const std::string& path, const std::string& prefix, const std::string& format,
                                 int count, int start, int step)
    : _path(path), _prefix(prefix), _format(format), _start(start), _step(step), _count(count)
{
    // Out-of-range counts are clamped rather than refused: -5 gives an empty sequence, 20000 gives
    // kMaxFrames frames.
    if (count < 0 || count > kMaxFrames) {
        LogError("Texture sequence " + path + prefix + ": " + std::to_string(count) + " frames; " +
                 (count < 0 ? "none" : std::to_string(kMaxFrames)) + " kept");
        _count = count < 0 ? 0 : kMaxFrames;
    }
    _frames.reserve(size_t(_count));
    for (int i = 0; i < _count; ++i) {
        _frames.push_back(std::make_unique<RectangleTexture>());
        _frames.back()->_linearFilter = 1;
    }
}

TextureSequence::~TextureSequence() = default;

std::string TextureSequence::FramePath(int index) const
{
    // Wide arithmetic: start and step come from data files.
    const std::int64_t n = std::int64_t(_start) + std::int64_t(index) * _step;
    // Only one pad digit is added: with start 1 and step 2, index 3 gives n = 7 and "07", and
    // index 5 gives "11".
    return _path + _prefix + (n < 10 ? "0" : "") + std::to_string(n) + "." + _format;
}

RectangleTexture* TextureSequence::GetFrame(int index) const
{
    return index >= 0 && index < GetCount() ? _frames[size_t(index)].get() : nullptr;
}

void TextureSequence::Load()
{
    for (int i = 0; i < GetCount(); ++i) {
        RectangleTexture& frame = *_frames[size_t(i)];
        frame.Load(FramePath(i));
        // The filter flag is set again after loading and before the upload.
        frame._linearFilter = 1;
        frame.Upload(true);
    }
}

void TextureSequence::Release()
{
    for (auto& frame : _frames)
        frame->Release();
}

TextureSequence* LoadTextureSequence(const TiXmlElement* element)
{
    return ReadSequence(element);
}

TextureSequence* LoadTextureSequence(const Xml::Node* element)
{
    return ReadSequence(element);
}
