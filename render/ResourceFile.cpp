/*
 * Turns the XML of a resource-description file into plain entry lists for the loader, and the XML
 * of a sheets file into sheet entries. Both public readers parse through ParseReported and then
 * walk child elements with ForEachChild. ForEachChild returns at once on a null parent, so an
 * absent section yields nothing. Each entry starts from its struct's defaults, and only attributes
 * that are present override them. Bad entries are logged and skipped without stopping the load;
 * only malformed XML makes a reader return false.
 */
#include "render/ResourceFile.h"

#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"

namespace {

using Xml::Attribute;
using Xml::AttributeOr;
using Xml::Node;

// Reports one bad entry of a file; the loader goes on with the next.
void ReportEntry(const std::string& fileName, const std::string& text)
{
    g_Log.WriteError("Resource file error", fileName + ": " + text);
}

// Number attributes read as "%f" and "%d" do; text that starts with no number keeps the default.
void ReadFloat(const Node* element, const char* name, float& value, const std::string& fileName)
{
    const char* text = Attribute(element, name);
    // An absent attribute is no error: value keeps what the caller put there, which is the struct
    // default.
    if (text && !TryParseFloat(text, value))
        ReportEntry(fileName, std::string("\"") + name + "\" is not a number: " + text);
}

void ReadInt(const Node* element, const char* name, int& value, const std::string& fileName)
{
    const char* text = Attribute(element, name);
    // Parsed through a 32-bit temporary seeded with the current value and copied back on every
    // path, so an absent attribute writes the default back unchanged.
    std::int32_t number = value;
    if (text && !TryParseInt(text, number))
        ReportEntry(fileName, std::string("\"") + name + "\" is not a number: " + text);
    value = number;
}

// True when every required attribute is there; otherwise the entry is reported and left out.
bool HasRequired(const Node* element, std::initializer_list<const char*> names, const std::string& fileName)
{
    // Names are checked in the order given and only the first missing one is reported: a texture2D
    // lacking both id and path logs only the id.
    for (const char* name : names) {
        if (!Attribute(element, name)) {
            ReportEntry(fileName, std::string("\"") + element->name() + "\" without \"" + name + "\" skipped");
            return false;
        }
    }
    return true;
}

template <class Visit>
void ForEachChild(const Node* parent, const char* name, Visit visit)
{
    if (!parent)
        return;
    for (const Node* child = parent->first_node(name); child; child = child->next_sibling(name))
        visit(child);
}

void ReadFonts(const Node* fonts, const std::string& fileName, ResourceFile& file)
{
    ForEachChild(fonts, "font", [&](const Node* element) {
        if (!HasRequired(element, {"name", "track"}, fileName))
            return;
        FontEntry font;
        font.name = Attribute(element, "name");
        ReadFloat(element, "scale", font.scale, fileName);
        ReadFloat(element, "track", font.track, fileName);
        file.fonts.push_back(font);
    });
}

void ReadTextures(const Node* section, const std::string& fileName, ResourceFile& file)
{
    // The prefix is joined by plain concatenation with no separator added: basePath "gfx/" with
    // path "a.png" gives "gfx/a.png", while basePath "gfx" gives "gfxa.png".
    const std::string basePath = AttributeOr(section, "basePath", "");
    // Each section is walked twice, so all its texture2D entries come before its chunkedTexture
    // entries, whatever their order in the file.
    ForEachChild(section, "texture2D", [&](const Node* element) {
        if (!HasRequired(element, {"id", "path"}, fileName))
            return;
        TextureEntry texture;
        texture.id = Attribute(element, "id");
        texture.path = basePath + Attribute(element, "path");
        texture.group = AttributeOr(element, "group", "Common");
        if (const char* upload = Attribute(element, "upload"))
            texture.upload = ParseBool(upload);
        file.textures.push_back(texture);
    });
    ForEachChild(section, "chunkedTexture", [&](const Node* element) {
        if (!HasRequired(element, {"id", "path"}, fileName))
            return;
        ChunkedEntry chunked;
        chunked.id = Attribute(element, "id");
        chunked.path = basePath + Attribute(element, "path");
        chunked.group = AttributeOr(element, "group", "Common");
        // Chunk sizes that are not given stay 0, which registration turns into its default side.
        ReadInt(element, "chunkWidth", chunked.chunkWidth, fileName);
        ReadInt(element, "chunkHeight", chunked.chunkHeight, fileName);
        if (const char* upload = Attribute(element, "upload"))
            chunked.upload = ParseBool(upload);
        file.chunked.push_back(chunked);
    });
}

void ReadSounds(const Node* sounds, const std::string& fileName, ResourceFile& file)
{
    // Samples and tracks have no required attributes: a missing id or path becomes an empty string
    // instead of skipping the entry.
    ForEachChild(sounds, "sample", [&](const Node* element) {
        SampleEntry sample;
        sample.id = AttributeOr(element, "id", "");
        sample.path = AttributeOr(element, "path", "");
        ReadInt(element, "mix", sample.mix, fileName);
        // No playback at all makes no sense: 0 (and any value below) allows the default two.
        if (sample.mix < 1)
            sample.mix = 2;
        ReadFloat(element, "scaleVolume", sample.scaleVolume, fileName);
        file.samples.push_back(sample);
    });
    ForEachChild(sounds, "track", [&](const Node* element) {
        TrackEntry track;
        track.id = AttributeOr(element, "id", "");
        track.path = AttributeOr(element, "path", "");
        track.tag = AttributeOr(element, "tag", "Common");
        if (const char* useSoundVolume = Attribute(element, "useSoundVolume"))
            track.useSoundVolume = ParseBool(useSoundVolume);
        ReadFloat(element, "scaleVolume", track.scaleVolume, fileName);
        file.tracks.push_back(track);
    });
}

void ReadAnimations(const Node* animations, const std::string& fileName, ResourceFile& file)
{
    ForEachChild(animations, "animation", [&](const Node* element) {
        // Only the id is copied; the element pointer points into document and is valid only while
        // that document lives.
        if (HasRequired(element, {"id"}, fileName))
            file.animations.push_back({Attribute(element, "id"), element});
    });
}

void ReadSequences(const Node* sequences, const std::string& fileName, ResourceFile& file)
{
    ForEachChild(sequences, "sequence", [&](const Node* element) {
        if (!HasRequired(element, {"id"}, fileName))
            return;
        SequenceEntry entry{Attribute(element, "id"), AttributeOr(element, "group", "Common"), true, element};
        if (const char* upload = Attribute(element, "upload"))
            entry.upload = ParseBool(upload);
        file.sequences.push_back(entry);
    });
}

bool ParseReported(Xml::Document& document, char* text, const std::string& fileName)
{
    std::string error;
    // Xml::Parse works on text in place, so text must stay alive as long as the document's nodes
    // are used.
    if (Xml::Parse(document, text, error))
        return true;
    g_Log.WriteError("Resource file load error", fileName + ": " + error);
    return false;
}

} // namespace

bool IsSheetsFileName(const std::string& fileName)
{
    // This is a case-sensitive substring test over the whole name, directory included:
    // "ui/MenuSheets.xml" matches, "ui/sheets.xml" does not.
    return fileName.find("Sheets") != std::string::npos;
}

bool ReadResourceFile(Xml::Document& document, char* text, const std::string& fileName, ResourceFile& file)
{
    if (!ParseReported(document, text, fileName))
        return false;
    // Only the first top-level Resources element is read. A well-formed document without one
    // returns true with empty lists.
    const Node* resources = document.first_node("Resources");
    if (!resources)
        return true;
    // Only the first Fonts, Sounds, Animations and Sequences sections count, but every Textures2D
    // section is read, each with its own basePath.
    ReadFonts(resources->first_node("Fonts"), fileName, file);
    ForEachChild(resources, "Textures2D", [&](const Node* section) { ReadTextures(section, fileName, file); });
    ReadSounds(resources->first_node("Sounds"), fileName, file);
    ReadAnimations(resources->first_node("Animations"), fileName, file);
    ReadSequences(resources->first_node("Sequences"), fileName, file);
    return true;
}

bool ReadSheetsFile(Xml::Document& document, char* text, const std::string& fileName,
                    std::vector<SheetEntry>& sheets)
{
    if (!ParseReported(document, text, fileName))
        return false;
    // Unlike ReadResourceFile, every top-level Resources element and every Sheets list inside it
    // contributes.
    ForEachChild(&document, "Resources", [&](const Node* resources) {
        ForEachChild(resources, "Sheets", [&](const Node* list) {
            ForEachChild(list, "sheet", [&](const Node* element) {
                if (!HasRequired(element, {"path", "xml"}, fileName))
                    return;
                SheetEntry sheet;
                sheet.path = Attribute(element, "path");
                sheet.framesPath = Attribute(element, "xml");
                sheet.group = AttributeOr(element, "group", "Common");
                sheet.id = AttributeOr(element, "id", "");
                // Only the exact word "true" switches these on, unlike texture2D's "upload".
                sheet.upload = AttributeOr(element, "upload", "true") == "true";
                sheet.biteMask = AttributeOr(element, "biteMask", "") == "true";
                if (sheet.biteMask)
                    ReadInt(element, "alphaMaskCompress", sheet.maskCell, fileName);
                // The range check runs for every sheet and matches the byte the cell size is later
                // cast to: alphaMaskCompress="300" or "0" is reported and becomes 1.
                if (sheet.maskCell < 1 || sheet.maskCell > 255) {
                    ReportEntry(fileName, "\"alphaMaskCompress\" out of range: " + std::to_string(sheet.maskCell));
                    sheet.maskCell = 1;
                }
                sheets.push_back(sheet);
            });
        });
    });
    return true;
}
