/*
 * Opens files and web addresses with xdg-open. Local paths have backslashes turned into slashes,
 * are made absolute, and must name a regular file. A ".url" file is read as an internet shortcut,
 * and only an http or https address found there is opened. OpenUrl logs a failed launch, while
 * OpenLink returns it.
 */
#include "shell/OpenUrl.h"

#include "platform/system/Folders.h"
#include "platform/system/Process.h"
#include "shell/HtmlLog.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

std::string DiskPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    // The strings are compared from the end, one lowercased character at a time; the cast to
    // unsigned char keeps tolower defined for bytes above 127.
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // The prefix test reuses the suffix test on the leading slice of the same length.
    return text.size() >= prefix.size() && EndsWithNoCase(text.substr(0, prefix.size()), prefix);
}

// The opener gets one argument: an absolute path or a web address, never something it could take for
// an option.
bool StartOpener(const std::string& target)
{
    return System::Launch("xdg-open", {target});
}

} // namespace

bool IsWebAddress(const std::string& link)
{
    return StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://");
}

std::string ReadUrlFileAddress(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    bool inShortcut = false;
    for (std::string line; std::getline(in, line);) {
        // The carriage return is stripped so that files with CRLF line endings match.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Each section header switches the flag, so "URL=" counts only inside [InternetShortcut].
        // The first match wins, and a file without one yields an empty string.
        if (!line.empty() && line.front() == '[')
            inShortcut = StartsWithNoCase(line, "[InternetShortcut]");
        else if (inShortcut && StartsWithNoCase(line, "URL="))
            return line.substr(4);
    }
    return {};
}

void OpenUrl(const std::string& path)
{
    const std::string file = System::AbsolutePath(DiskPath(path));
    if (file.empty() || !System::IsRegularFile(file))
        return;
    std::string target = file;
    if (EndsWithNoCase(file, ".url")) {
        // A shortcut whose address is not http or https is dropped without a log line.
        target = ReadUrlFileAddress(file);
        if (!IsWebAddress(target))
            return;
    }
    if (!StartOpener(target))
        g_Log.Error(path + " ShellExecuteEx failed!");
}

bool OpenLink(const std::string& link)
{
    // Web addresses go straight to the opener without any file check.
    if (IsWebAddress(link))
        return StartOpener(link);
    const std::string file = System::AbsolutePath(DiskPath(link));
    return !file.empty() && System::IsRegularFile(file) && StartOpener(file);
}
