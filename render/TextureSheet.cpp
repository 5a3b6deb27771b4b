#include "render/TextureSheet.h"

#include "render/PartialTexture.h"
#include "render/RectangleTexture.h"

#include <iterator>

TextureSheet::TextureSheet() = default;
TextureSheet::~TextureSheet() = default;

void TextureSheet::SetFrames(FramesFile frames)
{
    _atlasWidth = frames.atlasWidth;
    _atlasHeight = frames.atlasHeight;
    _frames = std::move(frames.frames);
    _frameCache.clear();
    _frameCache.resize(_frames.size());
}

void TextureSheet::LoadFrames(const std::string& path)
{
    SetFrames(LoadFramesFile(path));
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
    if (!_frameCache[index])
        _frameCache[index].reset(MakeFrame(std::next(_frames.begin(), std::ptrdiff_t(index))->second, 0, 0));
    return _frameCache[index].get();
}
