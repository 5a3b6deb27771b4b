/*
 * Maps tar archives read-only and indexes their headers into name tables sorted by bytes, then
 * answers lookups by a normalised key across the archives in the order they were added.
 * SortEntries must run after the last AddEntry, because Find is a binary search. ResourcePacks
 * owns the packs and one shared read window: Open points the window at an entry's bytes, and
 * ReadWindow and SkipWindow move its cursor. Entry data is read in place, inside the pack's
 * mapping.
 */
#include "foundation/ResourcePacks.h"

#include "foundation/DiskPaths.h"
#include "foundation/FileUtils.h"
#include "foundation/LanguageSettings.h"
#include "foundation/PathUtils.h"
#include "foundation/TextEncoding.h"
#include "log/HtmlLog.h"

#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kNameField = 100;
constexpr std::size_t kSizeOffset = 124;
// Byte 135 ends the size field, so at most 11 characters count.
constexpr std::size_t kSizeDigits = 11;

// The comparator for lower_bound. It uses the same byte order as SortEntries, so the search agrees
// with the sort.
bool EntryBefore(const PackEntry& entry, std::string_view key)
{
    return std::string_view(entry.name) < key;
}

} // namespace

// Example: "00000001750 " gives 1*512 + 7*64 + 5*8 + 0 = 1000. A field of blanks only gives 0.
std::int64_t ParseTarOctal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] != '\0' && text[i] != ' '; ++i) {
        if (text[i] < '0' || text[i] > '7')
            return -1;
        value = value * 8 + (text[i] - '0');
    }
    return value;
}

ResourcePack::ResourcePack(std::shared_ptr<const void> owner, const unsigned char* data, std::size_t size)
    : _owner(std::move(owner)), _data(data), _size(size)
{
}

std::string ResourcePack::ReadHeaders()
{
    std::size_t offset = 0;
    // The walk stops at a header with an empty name, as in an all-zero end block, or when less
    // than a block remains. The check at the end of the loop keeps offset within _size, so this
    // subtraction cannot wrap.
    while (_size - offset >= kBlock) {
        const unsigned char* header = _data + offset;
        // A name that fills its field has no terminating zero: GNU tar writes one after each long name.
        const void* nameEnd = std::memchr(header, 0, kNameField);
        std::string name(reinterpret_cast<const char*>(header),
                         nameEnd ? std::size_t(static_cast<const unsigned char*>(nameEnd) - header) : kNameField);
        if (name.empty())
            break;
        std::int64_t size =
            ParseTarOctal(std::string_view(reinterpret_cast<const char*>(header + kSizeOffset), kSizeDigits));
        const std::size_t dataOffset = offset + kBlock;
        // Sizes above the int32 range are refused because PackEntry keeps its size in 32 bits.
        if (size < 0 || size > std::numeric_limits<std::int32_t>::max())
            return "a bad size field for \"" + name + "\"";
        if (std::uint64_t(size) > _size - dataOffset)
            return "\"" + name + "\" runs past the end of the file";

        // Names are lower-cased and stripped of "./" so that they compare equal to keys from
        // MakeKey.
        name = Utf8ToLower(name);
        if (name.compare(0, 2, "./") == 0)
            name.erase(0, 2);
        // A name ending in "/" and a bare "./" add no entry, but any data they have is still
        // skipped.
        if (!name.empty() && name.back() != '/')
            AddEntry({name, std::int32_t(size), std::int64_t(dataOffset)});
        // Data is padded to whole blocks. Size 700 gives (700 + 511) / 512 * 512 = 1024 bytes
        // before the next header. Size 0 puts the next header straight after this one.
        offset = dataOffset + (std::size_t(size) + kBlock - 1) / kBlock * kBlock;
        if (offset > _size)
            break;
    }
    return std::string();
}

const PackEntry* ResourcePack::Find(std::string_view key) const
{
    // Among equal names the stable sort keeps archive order, so Find returns the first of them in
    // the archive.
    auto found = std::lower_bound(_entries.begin(), _entries.end(), key, EntryBefore);
    if (found == _entries.end() || found->name != key)
        return nullptr;
    return &*found;
}

void ResourcePack::AddEntry(PackEntry entry)
{
    _entries.push_back(std::move(entry));
}

void ResourcePack::SortEntries()
{
    std::stable_sort(_entries.begin(), _entries.end(),
                     [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
}

ResourcePacks& ResourcePacks::Instance()
{
    static ResourcePacks packs;
    // The comma expression makes the archive scan part of a static's initialisation, so it runs
    // only on the first call.
    static const bool loaded = (packs.AddWorkingFolderArchives(), true);
    (void)loaded;
    return packs;
}

void ResourcePacks::AddWorkingFolderArchives()
{
    for (const std::string& name : FindDiskFiles("*.tar"))
        AddArchive(name);
}

bool ResourcePacks::AddArchive(const std::string& name)
{
    std::string path = name;
    if (g_Language.HasFolder() && DiskFileExists(g_Language.GetFolder() + name))
        path = g_Language.GetFolder() + name;
    path = ResolveDiskPath(path);

    namespace ipc = boost::interprocess;
    std::unique_ptr<ResourcePack> pack;
    try {
        ipc::file_mapping file(path.c_str(), ipc::read_only);
        // The region is handed to the pack as its owner, which keeps the mapping alive with the
        // pack.
        auto region = std::make_shared<ipc::mapped_region>(file, ipc::read_only);
        // The file handle closes here; the mapped view stays valid.
        auto data = static_cast<const unsigned char*>(region->get_address());
        pack = std::make_unique<ResourcePack>(region, data, region->get_size());
    } catch (const std::exception& error) {
        g_Log.WriteError("ERROR", error.what());
        return false;
    }
    std::string damage = pack->ReadHeaders();
    if (!damage.empty())
        g_Log.WriteError("ERROR", "Resource pack " + name + " is damaged: " + damage + "; later entries skipped");
    pack->SortEntries();
    _archives.push_back(std::move(pack));
    // This is set for any mapped archive, even one that yielded no entries.
    _hasPacks = true;
    return true;
}

std::string ResourcePacks::MakeKey(const std::string& name)
{
    // Slashes are normalised before dot segments are resolved, so backslash-separated ".." counts
    // too: "Gfx\\Sub\\..\\Logo.PNG" gives "gfx/logo.png".
    return Utf8ToLower(ResolveDotDot(NormalizeSlashes(name)));
}

bool ResourcePacks::Exists(const std::string& name) const
{
    const std::string key = MakeKey(name);
    for (const auto& pack : _archives)
        if (pack->Find(key))
            return true;
    return false;
}

bool ResourcePacks::Locate(const std::string& name, const unsigned char*& data, std::int32_t& size) const
{
    const std::string key = MakeKey(name);
    // Each archive is tried with the language-folder key first and then the plain key. A plain
    // match in an earlier archive therefore wins over a localised one in a later archive.
    const std::string localized = g_Language.HasFolder() ? g_Language.GetFolder() + key : std::string();
    for (const auto& pack : _archives) {
        const PackEntry* entry = localized.empty() ? nullptr : pack->Find(localized);
        if (!entry)
            entry = pack->Find(key);
        if (entry) {
            data = pack->EntryData(*entry);
            size = entry->size;
            return true;
        }
    }
    return false;
}

bool ResourcePacks::Open(const std::string& name)
{
    const unsigned char* data = nullptr;
    std::int32_t size = 0;
    if (!Locate(name, data, size))
        return false;
    _window.data = _window.cursor = data;
    _window.size = size;
    return true;
}

std::vector<std::string> ResourcePacks::FindFiles(const std::string& pattern) const
{
    // The pattern is lower-cased and slash-normalised like the stored names, but its dot segments
    // are not resolved. A name present in several archives is listed once for each.
    const std::string normalized = NormalizeSlashes(Utf8ToLower(pattern));
    std::vector<std::string> found;
    for (const auto& pack : _archives)
        for (const PackEntry& entry : pack->Entries())
            if (WildcardMatch(normalized, entry.name))
                found.push_back(entry.name);
    return found;
}

void ResourcePacks::Clear()
{
    // The window is reset because it points into mappings that are freed as the packs go.
    while (!_archives.empty())
        _archives.pop_back();
    _window = PackWindow();
}

std::size_t ResourcePacks::WindowBytesLeft() const
{
    if (!_window.data)
        return 0;
    return std::size_t(_window.data + _window.size - _window.cursor);
}

bool ResourcePacks::ReadWindow(void* destination, std::size_t length)
{
    if (length > WindowBytesLeft())
        return false;
    if (length > 0)
        std::memcpy(destination, _window.cursor, length);
    _window.cursor += length;
    return true;
}

std::size_t ResourcePacks::SkipWindow(std::size_t count)
{
    count = std::min(count, WindowBytesLeft());
    _window.cursor += count;
    return count;
}
