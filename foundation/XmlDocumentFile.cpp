/*
 * Loads and saves TinyXML documents by path with stdio and a system helper instead of
 * TiXmlDocument's own file calls. Loading gathers the file in 2 KB chunks and passes the text to
 * ParseXmlText; saving prints through a TiXmlPrinter set to four-space indents and CR LF, then
 * hands the string to System::ReplaceFileContents.
 */
#include "foundation/XmlDocumentFile.h"

#include "foundation/XmlParse.h"
#include "platform/system/Folders.h"

#include <cstdio>
#include <utility>

bool LoadXmlDocument(TiXmlDocument& document, const std::string& path, TiXmlEncoding encoding)
{
    document.Clear();
    document.ClearError();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    std::string text;
    char chunk[2048];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, n);
    // A read cut short says nothing about the file's contents: it counts as a failure to open.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // An empty file returns false with no error set and the document already cleared.
    if (text.empty())
        return false;
    return ParseXmlText(document, std::move(text), encoding);
}

bool SaveXmlDocument(const TiXmlDocument& document, const std::string& path)
{
    TiXmlPrinter printer;
    return SaveXmlDocument(document, path, printer);
}

bool SaveXmlDocument(const TiXmlDocument& document, const std::string& path, TiXmlPrinter& printer)
{
    // These overwrite any indent and line break the caller's printer had.
    printer.SetIndent("    ");
    printer.SetLineBreak("\r\n");
    document.Accept(&printer);
    return System::ReplaceFileContents(path, printer.Str());
}
