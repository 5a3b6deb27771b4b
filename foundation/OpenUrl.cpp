/*
 * Opens game files and links through the shell opener from OpenWithShell. OpenUrl takes an
 * existing file: it reads the address out of a .url link file, or lets ShellOpenTarget vet any
 * other file. OpenLink passes a web address straight through and otherwise requires a disk file.
 * Names are resolved to absolute disk paths first, so a file that exists only in a pack is never
 * opened, and OpenUrl logs that case as a failure.
 */
#include "foundation/OpenUrl.h"

#include "foundation/DiskPaths.h"
#include "foundation/FileUtils.h"
#include "platform/system/Folders.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

// The absolute path of a disk file, or empty.
std::string DiskFile(const std::string& name)
{
    const std::string file = System::AbsolutePath(ResolveDiskPath(name));
    return System::IsRegularFile(file) ? file : std::string();
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    // Compares from the ends backwards and lower-cases both sides, so "LINK.URL" ends with ".url".
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // Reuses the suffix test on the first prefix.size() characters of the text.
    return text.size() >= prefix.size() && EndsWithNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::string ReadUrlFileAddress(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    bool inShortcut = false;
    // The file is read as INI text: a bracketed line starts a section, and only a URL= line inside
    // [InternetShortcut] counts. The first such line wins.
    for (std::string line; std::getline(in, line);) {
        // Dropping a trailing carriage return lets files with CRLF line endings match too.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            inShortcut = StartsWithNoCase(line, "[InternetShortcut]");
        else if (inShortcut && StartsWithNoCase(line, "URL="))
            return line.substr(4);
    }
    return {};
}

void OpenUrl(const std::string& path)
{
    if (!FileExists(path))
        return;
    // A file that lives only in a resource pack has nothing the opener could open.
    const std::string file = DiskFile(path);
    std::string target;
    if (!file.empty() && EndsWithNoCase(file, ".url")) {
        target = ReadUrlFileAddress(file);
        // A .url file whose address is not http or https is dropped silently, without a log line.
        if (!IsWebAddress(target))
            return;
    } else if (!file.empty()) {
        target = ShellOpenTarget(path);
    }
    // An existing file that is not on disk also arrives here with an empty target, so that case is
    // logged as well.
    if (target.empty() || !StartShellOpener(target))
        g_Log.Error(path + " ShellExecuteEx failed!");
}

bool OpenLink(const std::string& link)
{
    if (IsWebAddress(link))
        return StartShellOpener(link);
    if (DiskFile(link).empty())
        return false;
    const std::string target = ShellOpenTarget(link);
    if (target.empty()) {
        g_Log.Error(link + " ShellExecuteEx failed!");
        return false;
    }
    return StartShellOpener(target);
}
