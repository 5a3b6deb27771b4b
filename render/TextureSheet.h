#pragma once

#include "render/FramesFile.h"

#include <memory>
#include <string>
#include <vector>

class RectangleTexture;

namespace Render {
class PartialTexture;
}

// An atlas image with named frames. The game never addresses a sheet itself: the resource manager looks
// frames up by image path and hands out frame textures cut from the atlas.
class TextureSheet {
public:
    TextureSheet();
    ~TextureSheet();
    TextureSheet(const TextureSheet&) = delete;
    TextureSheet& operator=(const TextureSheet&) = delete;

    // A missing or unreadable frames file leaves the sheet without frames.
    void LoadFrames(const std::string& path);
    bool HasFrame(const std::string& name) const;
    // A new frame texture the caller owns, or null; every call makes a new one.
    Render::PartialTexture* GetFrame(const std::string& name) const;
    // The same by position in name order, without setting the frame's image path.
    Render::PartialTexture* GetFrameByIndex(size_t index) const;
    // A frame texture the sheet keeps, made at the first request and drawn without atlas scaling.
    Render::PartialTexture* GetCachedFrame(size_t index);

    // Installs frames read elsewhere.
    void SetFrames(FramesFile frames);

    std::vector<std::unique_ptr<Render::PartialTexture>> _frameCache;
    FrameTable _frames;
    // The atlas; the sheet owns it.
    std::unique_ptr<RectangleTexture> _texture;
    std::string _path;
    std::string _id;
    int32_t _atlasWidth = 0;
    int32_t _atlasHeight = 0;

private:
    Render::PartialTexture* MakeFrame(const FrameRecord& frame, int32_t atlasWidth, int32_t atlasHeight) const;
};
