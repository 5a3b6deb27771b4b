#pragma once

#include "render/ChunkedTexture.h"
#include "render/FrameAnimation.h"
#include "render/RectangleTexture.h"
#include "render/ResourceFile.h"
#include "render/ResourcePool.h"
#include "render/TextureSequence.h"
#include "render/TextureSheet.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Pooled textures are read again at every upload and lose their pixels and device texture at a release.
template <>
struct ResourceLoading<RectangleTexture> {
    static void Load(RectangleTexture& texture, const std::string& path)
    {
        texture.Load(path);
        texture.Upload(true);
    }
    static void Free(RectangleTexture& texture)
    {
        texture.GetImage().FreePixels();
        texture.Release();
    }
};

// A sequence knows its own files; the pool entry's path is not used.
template <>
struct ResourceLoading<TextureSequence> {
    static void Load(TextureSequence& sequence, const std::string&) { sequence.Load(); }
    static void Free(TextureSequence& sequence) { sequence.Release(); }
};

template <>
struct ResourceLoading<ChunkedTexture> {
    static void Load(ChunkedTexture& texture, const std::string& path)
    {
        texture.Load(path);
        texture.Upload();
    }
    static void Free(ChunkedTexture& texture) { texture.Release(); }
};

namespace Core {

// The one store of named graphic resources: shared textures by id, texture sheets by group, frame animations,
// numbered sequences and chunked textures, each entry with its file, its resource group and whether it is in
// memory; and the table from texture ids to image paths.
class ResourceManagerImpl {
public:
    ResourceManagerImpl();
    ~ResourceManagerImpl();
    ResourceManagerImpl(const ResourceManagerImpl&) = delete;
    ResourceManagerImpl& operator=(const ResourceManagerImpl&) = delete;

    // "#" + id: the manager's own texture for the id, the same one every time: the pooled texture registered
    // under the id, else the frame of a loaded sheet that shows the id's image, else one loaded from the id's
    // path (or the id itself). Any other name: a new frame of a sheet, else a new texture loaded from that
    // path, which belongs to the caller. Never null.
    RectangleTexture* GetTexture(const std::string& name);
    // Whether GetTexture gives the manager's own texture for that name (which the caller never frees): every
    // "#" name.
    static bool IsSharedTexture(const std::string& name);

    // Registers what a resource-description file declares (a sheets file when the name contains "Sheets").
    void LoadResource(const std::string& fileName);
    // The sheets of one "Sheets" element of a sheets file.
    void LoadSheets(const std::vector<SheetEntry>& sheets);
    // An atlas that takes part in its group: a pooled texture under the name with only its size read.
    void RegisterSheetTexture(const std::string& name, const std::string& imagePath, const std::string& group,
                              bool upload);

    // Resource groups: every entry of the group (or of that name) in the textures, sequences and chunked
    // pools, in that order. Loading time is taken out of the frame timer.
    void UploadResourceGroup(const std::string& group);
    void ReleaseResourceGroup(const std::string& group);
    void UploadResource(const std::string& name);
    void ReleaseResource(const std::string& name);

    // At shutdown, before the render device goes: releases and deletes every shared texture and releases the
    // device textures of the sheets, animations, sequences and chunked textures.
    void ReleaseAllTextures();

    // The path without its extension; an extension is the text from the last "." when no "/" or "\" follows it.
    static std::string StripExtension(const std::string& path);

    // The first sheet, by group name and then by creation, that has a frame of that name; or null.
    TextureSheet* FindSheetWithFrame(const std::string& stem) const;

    // Sheets, animations, sequences and chunked textures live as long as the manager: shutdown releases their
    // device textures, the destructor deletes them.
    std::map<std::string, std::vector<TextureSheet*>> _sheetGroups;
    ResourcePool<TextureSequence> _sequences;
    ResourcePool<FrameAnimation> _animations;
    ResourcePool<ChunkedTexture> _chunked;
    ResourcePool<RectangleTexture> _textures;
    std::map<std::string, std::string> _texturePaths;

private:
    void LoadSheetsFile(const std::string& fileName);
    void RegisterFonts(const std::vector<FontEntry>& fonts);
    void RegisterTextures(const std::vector<TextureEntry>& textures);
    void RegisterChunked(const std::vector<ChunkedEntry>& entries);
    void RegisterSounds(const ResourceFile& file);
    void RegisterAnimations(const std::vector<AnimationEntry>& animations, const std::string& fileName);
    void RegisterSequences(const std::vector<SequenceEntry>& sequences, const std::string& fileName);
    TextureSheet* CreateTextureSheet(const SheetEntry& entry);
    // Writes the group line and, after the work, the three working-set lines under the developer flag.
    template <class Work>
    void ChangeGroup(const std::string& group, const char* caption, const char* color, Work work);
    // A new texture the caller owns, loaded from the path and in video memory without its pixel copy.
    static RectangleTexture* LoadOwnedTexture(const std::string& path);
    // For a key without a pooled entry: a new frame of the sheet that shows its image, else a new texture
    // loaded from its path.
    RectangleTexture* MakeTexture(const std::string& key);

    // Fonts stay alive with the textures their registered fonts draw with.
    std::vector<std::unique_ptr<BitmapFontFile>> _fontFiles;
    // What "#" names without a pooled entry gave out, by name: sheet frames and textures loaded by path.
    std::map<std::string, std::unique_ptr<RectangleTexture>> _served;
};

} // namespace Core

extern Core::ResourceManagerImpl g_ResourceManager;

// Gives a texture the hit mask of the picture registered under a texture id ("#" in front or not): the
// picture is decoded again into the texture, its device texture untouched. Nothing happens for an unknown id.
void SetTextureHitMask(RectangleTexture* texture, const std::string& id, int threshold);
