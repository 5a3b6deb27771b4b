/*
 * Holds an atlas with a table of named frame rectangles and cuts frame textures from it.
 * LoadFrames reads the frames file, drops frames lying outside the atlas picture and installs the
 * rest through SetFrames, which also resets the per-index cache. GetFrame and GetFrameByIndex make
 * a new texture per call, while GetCachedFrame keeps one per index. All of them go through
 * MakeFrame, which gives each frame the sheet's atlas pointer.
 */
#include "render/TextureSheet.h"

#include "render/PartialTexture.h"
#include "render/RectangleTexture.h"

#include "log/HtmlLog.h"

#include <iterator>

TextureSheet::TextureSheet() = default;
TextureSheet::~TextureSheet() = default;

void TextureSheet::SetFrames(FramesFile frames)
{
    _atlasWidth = frames.atlasWidth;
    _atlasHeight = frames.atlasHeight;
    _frames = std::move(frames.frames);
    // Clearing before resizing drops every cached frame; the cache then holds one empty slot per
    // frame, slot i matching the i-th frame in table order.
    _frameCache.clear();
    _frameCache.resize(_frames.size());
}

void TextureSheet::LoadFrames(const std::string& path)
{
    FramesFile file = LoadFramesFile(path);
    // A frame that reaches past its atlas would draw whatever lies beside it; it is left out. An atlas
    // whose picture is missing has no size to check against.
    const int atlasWidth = _texture ? _texture->GetImage().GetWidth() : 0;
    const int atlasHeight = _texture ? _texture->GetImage().GetHeight() : 0;
    for (auto it = file.frames.begin(); atlasWidth > 0 && atlasHeight > 0 && it != file.frames.end();) {
        const FrameRecord& frame = it->second;
        // The sums are widened to 64 bits so that a huge x plus width cannot overflow: x 100 with
        // width 50 fits an atlas 150 wide, x 101 does not.
        const bool inside = frame.x >= 0 && frame.y >= 0 && frame.width >= 0 && frame.height >= 0 &&
                            int64_t(frame.x) + frame.width <= atlasWidth &&
                            int64_t(frame.y) + frame.height <= atlasHeight;
        if (inside) {
            ++it;
            continue;
        }
        g_Log.WriteError("Frames file load error", path + ": frame " + it->first + " lies outside its atlas " +
                                                        _path + " (" + std::to_string(atlasWidth) + " x " +
                                                        std::to_string(atlasHeight) + ")");
        it = file.frames.erase(it);
    }
    SetFrames(std::move(file));
}

bool TextureSheet::HasFrame(const std::string& name) const
{
    return _frames.count(name) != 0;
}

Render::PartialTexture* TextureSheet::MakeFrame(const FrameRecord& frame, int32_t atlasWidth,
                                                int32_t atlasHeight) const
{
    return new Render::PartialTexture(_texture.get(), frame.x, frame.y, frame.width, frame.height, frame.innerX,
                                      frame.innerY, frame.frameWidth, frame.frameHeight, atlasWidth, atlasHeight);
}

Render::PartialTexture* TextureSheet::GetFrame(const std::string& name) const
{
    auto it = _frames.find(name);
    if (it == _frames.end())
        return nullptr;
    Render::PartialTexture* texture = MakeFrame(it->second, _atlasWidth, _atlasHeight);
    texture->GetImage().SetPath(name);
    return texture;
}

Render::PartialTexture* TextureSheet::GetFrameByIndex(size_t index) const
{
    if (index >= _frames.size())
        return nullptr;
    return MakeFrame(std::next(_frames.begin(), std::ptrdiff_t(index))->second, _atlasWidth, _atlasHeight);
}

Render::PartialTexture* TextureSheet::GetCachedFrame(size_t index)
{
    if (index >= _frameCache.size() || index >= _frames.size())
        return nullptr;
    // The frame is built on first request with atlas size 0 x 0; later calls return the same
    // pointer until SetFrames clears the cache.
    if (!_frameCache[index])
        _frameCache[index].reset(MakeFrame(std::next(_frames.begin(), std::ptrdiff_t(index))->second, 0, 0));
    return _frameCache[index].get();
}
