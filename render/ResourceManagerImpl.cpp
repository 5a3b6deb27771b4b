/*
 * Keeps one global manager that turns resource and sheets files into pooled device resources and
 * hands textures out by name. LoadResource sends sheets files to LoadSheetsFile, which fills
 * _sheetGroups. It reads other files into a ResourceFile whose entries go into the pools, with
 * fonts passed to the render device and sounds to the loading host. A sheet must be loaded before
 * a texture entry of its group is registered, or RegisterTextures cannot let the sheet's frame
 * stand in for it. GetTexture resolves names against the pools, _texturePaths, the sheets and
 * _served; group and name calls upload or release pooled resources.
 */
#include "render/ResourceManagerImpl.h"

#include "foundation/FileUtils.h"
#include "render/Font.h"
#include "render/PartialTexture.h"
#include "render/RenderDevice.h"

#include <algorithm>
#include <utility>

Core::ResourceManagerImpl g_ResourceManager;

namespace Core {

ResourceManagerImpl::ResourceManagerImpl() = default;

// A texture whose device texture shutdown did not release hands it back to the device here; once the device is
// gone that is a no-op.
ResourceManagerImpl::~ResourceManagerImpl()
{
    _served.clear();
    // A font file read by name made its texture for us.
    for (auto& file : _fontFiles)
        delete std::exchange(file->texture, nullptr);
    // std::exchange nulls each pointer as it is deleted, so no holder keeps a freed address.
    for (auto& [name, holder] : _textures)
        delete std::exchange(holder._resource, nullptr);
    for (auto& [name, holder] : _sequences)
        delete std::exchange(holder._resource, nullptr);
    for (auto& [name, holder] : _chunked)
        delete std::exchange(holder._resource, nullptr);
    // Animations go through DropAnimationPrototype, the same deleter RegisterAnimations uses, not
    // through delete.
    for (auto& [name, holder] : _animations)
        DropAnimationPrototype(std::exchange(holder._resource, nullptr));
    for (auto& [group, sheets] : _sheetGroups)
        for (TextureSheet*& sheet : sheets)
            delete std::exchange(sheet, nullptr);
}

std::string ResourceManagerImpl::StripExtension(const std::string& path)
{
    // Scans from the end and stops at the first '/' or '\', so a dot in a directory name is no
    // extension: "img/x.png" gives "img/x", "a.b/c" stays whole, and "x.tar.gz" gives "x.tar".
    for (size_t i = path.size(); i-- > 0;) {
        if (path[i] == '.')
            return path.substr(0, i);
        if (path[i] == '/' || path[i] == '\\')
            break;
    }
    return path;
}

RectangleTexture* ResourceManagerImpl::LoadOwnedTexture(const std::string& path)
{
    auto* texture = new RectangleTexture(path);
    texture->Upload(true);
    return texture;
}

TextureSheet* ResourceManagerImpl::FindSheetWithFrame(const std::string& stem) const
{
    // Groups are searched in the map's order, and the first sheet holding the frame wins, whatever
    // its group.
    for (const auto& [group, sheets] : _sheetGroups)
        for (TextureSheet* sheet : sheets)
            if (sheet->HasFrame(stem))
                return sheet;
    return nullptr;
}

RectangleTexture* ResourceManagerImpl::GetTexture(const std::string& name)
{
    const bool shared = IsSharedTexture(name);
    const std::string key = shared ? name.substr(1) : name;

    // For a name pooled with a live resource, a non-shared request gets a new caller-owned texture
    // built from the name, while a '#' request gets the pooled object itself.
    if (const auto* holder = _textures.Find(key); holder && holder->_resource) {
        if (!shared)
            return LoadOwnedTexture(name);
        // Not uploaded here: an entry registered without upload waits for its group or its name.
        holder->_resource->_linearFilter = 1;
        return holder->_resource;
    }
    if (shared) {
        // Kept under the name, so that callers that take "#" names as shared never leak or free it.
        std::unique_ptr<RectangleTexture>& served = _served[name];
        if (!served)
            served.reset(MakeTexture(key));
        served->_linearFilter = 1;
        return served.get();
    }
    // A non-shared name with no pooled resource gets a texture made now and not cached.
    RectangleTexture* texture = MakeTexture(key);
    texture->_linearFilter = 1;
    return texture;
}

RectangleTexture* ResourceManagerImpl::MakeTexture(const std::string& key)
{
    // The id's image path, or the name itself when it looks like a path; a frame of a sheet serves it first.
    const auto path = _texturePaths.find(key);
    // For example, an unregistered "btn" has no '/' and is loaded directly, while "ui/btn.png" is
    // first looked up as the sheet frame "ui/btn".
    const bool hasPath = path != _texturePaths.end() || key.find('/') != std::string::npos;
    if (hasPath) {
        const std::string stem = StripExtension(path != _texturePaths.end() ? path->second : key);
        if (TextureSheet* sheet = FindSheetWithFrame(stem))
            return sheet->GetFrame(stem);
    }
    return LoadOwnedTexture(key);
}

bool ResourceManagerImpl::IsSharedTexture(const std::string& name)
{
    return !name.empty() && name[0] == '#';
}

void ResourceManagerImpl::LoadResource(const std::string& fileName)
{
    if (IsSheetsFileName(fileName)) {
        LoadSheetsFile(fileName);
        return;
    }
    std::unique_ptr<char[]> text = ReadWholeFile(fileName, nullptr, 1);
    if (!text) {
        g_Log.WriteError("Resource file load error", fileName);
        return;
    }
    // document parses text in place and the entries keep pointers into it, so both stay alive
    // until every Register call below has run.
    Xml::Document document;
    ResourceFile file;
    if (!ReadResourceFile(document, text.get(), fileName, file))
        return;
    if (GetLoadingHost().IsDevMode())
        g_Log.WriteLine("Load resources", "DarkBlue", fileName);
    // Textures and chunked textures are registered before animations and sequences, whose loaders
    // read their own elements; the animation loader also receives this manager.
    RegisterFonts(file.fonts);
    RegisterTextures(file.textures);
    RegisterChunked(file.chunked);
    RegisterSounds(file);
    RegisterAnimations(file.animations, fileName);
    RegisterSequences(file.sequences, fileName);
}

void ResourceManagerImpl::RegisterFonts(const std::vector<FontEntry>& fonts)
{
    for (const FontEntry& entry : fonts) {
        // Each font file sits behind a unique_ptr in _fontFiles, so the object handed to the
        // render device keeps its address as the vector grows.
        auto file = std::make_unique<BitmapFontFile>(entry.name, entry.scale);
        file->tracking = entry.track;
        Render::g_RenderDevice.AddFont(*file);
        _fontFiles.push_back(std::move(file));
    }
}

void ResourceManagerImpl::RegisterTextures(const std::vector<TextureEntry>& textures)
{
    for (const TextureEntry& entry : textures) {
        // The path is recorded before the sheet check, so an id served by a sheet still resolves
        // through MakeTexture to that sheet's frame.
        _texturePaths[entry.id] = entry.path;

        // A frame of a sheet of the same group serves the id instead, through GetTexture.
        const auto sheets = _sheetGroups.find(entry.group);
        const std::string stem = StripExtension(entry.path);
        // Only sheets already loaded for the same group count; a sheet loaded later leaves the
        // pooled entry in place.
        if (sheets != _sheetGroups.end() &&
            std::any_of(sheets->second.begin(), sheets->second.end(),
                        [&](const TextureSheet* sheet) { return sheet->HasFrame(stem); }))
            continue;

        if (const auto* existing = _textures.Find(entry.id)) {
            // The first registration wins; loading the same file again is no mistake.
            if (existing->_path != entry.path)
                g_Log.WriteError("Resource file error", "texture id \"" + entry.id + "\" is registered with " +
                                                            existing->_path + "; " + entry.path + " is ignored");
        } else {
            auto texture = std::make_unique<RectangleTexture>();
            texture->SetPath(entry.path);
            _textures.Add(entry.id, texture.release(), entry.path, entry.group);
        }
        // Upload also runs for a duplicate id, and then acts on the texture of the first
        // registration.
        if (entry.upload)
            _textures.Upload(entry.id);
    }
}

void ResourceManagerImpl::RegisterChunked(const std::vector<ChunkedEntry>& entries)
{
    for (const ChunkedEntry& entry : entries) {
        if (const auto* existing = _chunked.Find(entry.id)) {
            if (existing->_path != entry.path)
                g_Log.WriteError("Resource file error", "chunked texture id \"" + entry.id + "\" is registered with " +
                                                            existing->_path + "; " + entry.path + " is ignored");
        } else {
            auto texture = std::make_unique<ChunkedTexture>();
            texture->chunkWidth = ChunkedTexture::ChunkSide(entry.chunkWidth);
            texture->chunkHeight = ChunkedTexture::ChunkSide(entry.chunkHeight);
            _chunked.Add(entry.id, texture.release(), entry.path, entry.group);
        }
        if (entry.upload)
            _chunked.Upload(entry.id);
    }
}

void ResourceManagerImpl::RegisterSounds(const ResourceFile& file)
{
    LoadingHost& host = GetLoadingHost();
    for (const SampleEntry& sample : file.samples)
        host.AddSample(sample);
    for (const TrackEntry& track : file.tracks)
        host.AddTrack(track);
}

void ResourceManagerImpl::RegisterAnimations(const std::vector<AnimationEntry>& animations,
                                             const std::string& fileName)
{
    for (const AnimationEntry& entry : animations) {
        // The guard owns the animation until the pool accepts it; a rejected duplicate is dropped
        // through DropAnimationPrototype at the end of the iteration.
        std::unique_ptr<FrameAnimation, decltype(&DropAnimationPrototype)> animation(
            LoadFrameAnimation(entry.element, *this), &DropAnimationPrototype);
        if (!animation)
            continue;
        if (_animations.Add(entry.id, animation.get(), "None", "GameField"))
            animation.release();
        else
            g_Log.WriteError("Resource file error",
                             fileName + ": animation \"" + entry.id + "\" is registered already; the first is kept");
    }
}

void ResourceManagerImpl::RegisterSequences(const std::vector<SequenceEntry>& sequences,
                                            const std::string& fileName)
{
    for (const SequenceEntry& entry : sequences) {
        std::unique_ptr<TextureSequence> sequence(LoadTextureSequence(entry.element));
        if (!sequence)
            continue;
        // The sequence names its own files; the entry's path is what the developer lines show.
        const std::string path = sequence->FramePath(0);
        if (_sequences.Add(entry.id, sequence.get(), path, entry.group))
            sequence.release();
        else
            g_Log.WriteError("Resource file error",
                             fileName + ": sequence \"" + entry.id + "\" is registered already; the first is kept");
        // As with textures, upload follows the entry even when its id was a duplicate, and then
        // acts on the first pooled sequence.
        if (entry.upload)
            _sequences.Upload(entry.id);
    }
}

void ResourceManagerImpl::LoadSheetsFile(const std::string& fileName)
{
    std::unique_ptr<char[]> text = ReadWholeFile(fileName, nullptr, 1);
    if (!text) {
        g_Log.WriteError("Resource file load error", fileName);
        return;
    }
    Xml::Document document;
    std::vector<SheetEntry> sheets;
    // SheetEntry holds only strings, so nothing refers to document once ReadSheetsFile returns.
    if (ReadSheetsFile(document, text.get(), fileName, sheets))
        LoadSheets(sheets);
}

void ResourceManagerImpl::LoadSheets(const std::vector<SheetEntry>& sheets)
{
    for (const SheetEntry& entry : sheets)
        _sheetGroups[entry.group].push_back(CreateTextureSheet(entry));
}

TextureSheet* ResourceManagerImpl::CreateTextureSheet(const SheetEntry& entry)
{
    auto* sheet = new TextureSheet;
    sheet->_path = entry.path;
    sheet->_id = entry.id;
    // With upload, the sheet owns an atlas built here, with hit mask and cell size set before
    // Load, then uploaded at once.
    if (entry.upload) {
        auto atlas = std::make_unique<RectangleTexture>();
        atlas->SetHitMask(entry.biteMask, -1);
        atlas->SetMaskCellSize(static_cast<uint8_t>(entry.maskCell));
        atlas->Load(entry.path);
        atlas->Upload(true);
        sheet->_texture = std::move(atlas);
    } else {
        // The pooled entry comes and goes with the group; the sheet draws from a copy of its own, loaded now.
        RegisterSheetTexture(entry.path, entry.path, entry.group, false);
        // The unprefixed path takes GetTexture's non-shared branch, so the sheet owns what comes
        // back.
        sheet->_texture.reset(GetTexture(entry.path));
        sheet->_texture->SetMaskCellSize(static_cast<uint8_t>(entry.maskCell));
    }
    sheet->LoadFrames(entry.framesPath);
    return sheet;
}

void ResourceManagerImpl::RegisterSheetTexture(const std::string& name, const std::string& imagePath,
                                               const std::string& group, bool upload)
{
    auto texture = std::make_unique<RectangleTexture>();
    texture->GetImage().SetPath(imagePath);
    // The pool takes the texture only when Add accepts the name; otherwise the texture is freed
    // here, and the upload acts on whatever already holds that name.
    if (_textures.Add(name, texture.get(), imagePath, group))
        texture.release();
    if (upload)
        _textures.Upload(name);
}

template <class Work>
void ResourceManagerImpl::ChangeGroup(const std::string& group, const char* caption, const char* color, Work work)
{
    const bool dev = GetLoadingHost().IsDevMode();
    const int64_t before = dev ? GetLoadingHost().RamKilobytes() : 0;
    if (dev)
        g_Log.WriteLine(caption, color, group);
    {
        // The pause covers only the work, so it has ended before the RAM figures are taken and
        // logged.
        LoadingPause pause;
        work();
    }
    if (!dev)
        return;
    const int64_t after = GetLoadingHost().RamKilobytes();
    g_Log.WriteLine("\tRAM before: ", "DarkBlue", std::to_string(before));
    g_Log.WriteLine("\tRAM after: ", "DarkBlue", std::to_string(after));
    // For example, 150000 KB before and 162000 after log a usage of 12000; a group that shrinks
    // RAM logs a negative figure.
    g_Log.WriteLine("\tRAM usage: ", "Magenta", std::to_string(after - before));
}

void ResourceManagerImpl::UploadResourceGroup(const std::string& group)
{
    ChangeGroup(group, "Upload Group", "Blue", [&] {
        // The pools change in the order textures, sequences, chunked textures, each acting only on
        // its own entries of the group.
        _textures.UploadGroup(group);
        _sequences.UploadGroup(group);
        _chunked.UploadGroup(group);
    });
}

void ResourceManagerImpl::ReleaseResourceGroup(const std::string& group)
{
    ChangeGroup(group, "Release Group", "Green", [&] {
        _textures.ReleaseGroup(group);
        _sequences.ReleaseGroup(group);
        _chunked.ReleaseGroup(group);
    });
}

void ResourceManagerImpl::UploadResource(const std::string& name)
{
    LoadingPause pause;
    // The name is tried in all three pools, since one id can be registered in more than one of
    // them.
    _textures.Upload(name);
    _sequences.Upload(name);
    _chunked.Upload(name);
}

void ResourceManagerImpl::ReleaseResource(const std::string& name)
{
    LoadingPause pause;
    _textures.Release(name);
    _sequences.Release(name);
    _chunked.Release(name);
}

void ResourceManagerImpl::ReleaseAllTextures()
{
    // Served textures are cleared first, and pooled textures are released and deleted. Sheet
    // atlases, sequences, chunked textures, owned animation textures and font textures are only
    // released and remain for the destructor.
    _served.clear();
    for (auto& [name, holder] : _textures) {
        holder.Release();
        delete holder._resource;
        holder._resource = nullptr;
    }
    // Every device texture goes before the render device does, the sheets' atlases included.
    for (auto& [group, sheets] : _sheetGroups)
        for (TextureSheet* sheet : sheets)
            if (sheet->_texture)
                sheet->_texture->Release();
    for (auto& [name, holder] : _sequences)
        if (holder._resource)
            holder._resource->Release();
    for (auto& [name, holder] : _chunked)
        if (holder._resource)
            holder._resource->Release();
    for (auto& [name, holder] : _animations)
        if (holder._resource && holder._resource->_ownsTexture && holder._resource->_texture)
            holder._resource->_texture->Release();
    for (auto& file : _fontFiles)
        if (file->texture)
            file->texture->Release();
}

} // namespace Core

void SetTextureHitMask(RectangleTexture* texture, const std::string& id, int threshold)
{
    // A leading '#' is stripped as in GetTexture, so "#btn" and "btn" both look up "btn".
    const std::string key = !id.empty() && id[0] == '#' ? id.substr(1) : id;
    const auto path = g_ResourceManager._texturePaths.find(key);
    // Nothing changes when texture is null or the id has no registered path.
    if (!texture || path == g_ResourceManager._texturePaths.end())
        return;
    // The hit mask is switched on before Load, so the reload from the registered path sees it.
    texture->SetHitMask(true, threshold);
    texture->Load(path->second);
}
