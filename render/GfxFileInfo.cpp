/*
 * Builds a table of image sizes and alpha flags from GfxFileInfo.xml and looks images up by path
 * without extension. Each child of the root gives one shared record, registered under its path
 * plus one suffix for each variant attribute present, so all variants of an image share the same
 * record. LoadGfxFileInfo clears the table before reading, so a file that cannot be read leaves it
 * empty.
 */
#include "render/GfxFileInfo.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/FileUtils.h"
#include "render/XmlNodes.h"
#include "log/HtmlLog.h"

GfxFileInfoTable g_GfxFileInfoTable;

namespace {

// Presence attributes in the order they register keys; the value is the key's suffix.
const struct {
    const char* attribute;
    const char* suffix;
} kVariantKeys[] = {
    {"png", ""},
    {"pngHD", "HD"},
    {"png2x", "@2x"},
    {"pngHD2x", "HD@2x"},
    {"jpg", ""},
    {"jpgHD", "HD"},
    {"jpg2x", "@2x"},
    {"jpgHD2x", "HD@2x"},
    {"jpg_pb", "_pb"},
    {"jpg_pbHD", "HD_pb"},
    {"jpg_pb2x", "@2x_pb"},
    {"jpg_pa", "_pa"},
    {"jpg_paHD", "HD_pa"},
    {"jpg_pa2x", "@2x_pa"},
    {"jpg_paHD2x", "HD@2x_pa"},
    {"dds", ""},
    {"ddsHD", "HD"},
    {"dds2x", "@2x"},
    {"ddsHD2x", "HD@2x"},
    {"pvrtc", ""},
    {"pvrtcHD", "HD"},
    {"pvrtc2x", "@2x"},
    {"pvrtcHD2x", "HD@2x"},
};

bool ReadInt(const Xml::Node* node, const char* name, int& value)
{
    const char* text = Xml::Attribute(node, name);
    // sscanf reads a leading integer: "640px" gives 640, while "abc" fails and the whole entry is
    // skipped.
    return text && std::sscanf(text, "%d", &value) == 1;
}

} // namespace

bool ParseGfxFileInfo(char* text)
{
    Xml::Document document;
    std::string error;
    if (!Xml::Parse(document, text, error)) {
        LogError("GfxFileInfo.xml: " + error);
        return false;
    }
    const Xml::Node* root = document.first_node();
    // A document without a root element is not an error; nothing is added.
    if (!root)
        return true;
    // Every child counts as an entry, whatever its name.
    for (const Xml::Node* entry = root->first_node(); entry; entry = entry->next_sibling()) {
        auto record = std::make_shared<GfxFileInfo>();
        const char* path = Xml::Attribute(entry, "path");
        if (!path || !ReadInt(entry, "width", record->width) || !ReadInt(entry, "height", record->height)) {
            LogError(std::string("GfxFileInfo.xml: entry without path, width or height skipped: ") +
                (path ? path : entry->name()));
            continue;
        }
        // The attribute's presence means "no alpha channel"; its value plays no part.
        record->hasAlpha = !Xml::Attribute(entry, "alphaChannel");
        const std::string stem = path;
        // Example: path "ui/button" with png and png2x present registers "ui/button" and
        // "ui/button@2x".
        for (const auto& key : kVariantKeys) {
            if (Xml::Attribute(entry, key.attribute)) {
                g_GfxFileInfoTable.emplace(stem + key.suffix, record);
            }
        }
    }
    return true;
}

void LoadGfxFileInfo()
{
    g_GfxFileInfoTable.clear();
    std::int32_t size = 0;
    const std::unique_ptr<char[]> text = ReadWholeFile("GfxFileInfo.xml", &size, 1);
    if (text)
        ParseGfxFileInfo(text.get());
}

std::shared_ptr<GfxFileInfo> FindGfxFileInfo(const std::string& path)
{
    // The old cut: the last "." and at most three characters after it, wherever it lies.
    std::string key = path;
    const size_t dot = key.rfind('.');
    if (dot != std::string::npos)
        key.erase(dot, 4);
    const auto found = g_GfxFileInfoTable.find(key);
    // An unknown path gives null rather than an empty record.
    return found == g_GfxFileInfoTable.end() ? nullptr : found->second;
}
