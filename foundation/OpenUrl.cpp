#include "foundation/OpenUrl.h"

#include "foundation/DiskPaths.h"
#include "foundation/FileUtils.h"
#include "platform/system/Folders.h"
#include "platform/system/Process.h"
#include "foundation/log/HtmlLog.h"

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
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && EndsWithNoCase(text.substr(0, prefix.size()), prefix);
}

// The desktop opener would start a program: Windows programs, link files and scripts by their names, and
// any file with the executable bit, are never handed to it. The name asked for and the file it resolves
// to (through links) are both checked.
bool IsProgram(const std::string& name, const std::string& file)
{
    for (const char* suffix : {".exe", ".bat", ".com", ".lnk", ".sh"})
        if (EndsWithNoCase(name, suffix) || EndsWithNoCase(file, suffix))
            return true;
    return System::IsExecutableFile(file);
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
    std::string target = DiskFile(path);
    if (!target.empty() && EndsWithNoCase(target, ".url")) {
        target = ReadUrlFileAddress(target);
        if (!IsWebAddress(target))
            return;
    } else if (!target.empty() && IsProgram(path, target)) {
        target.clear();
    }
    if (target.empty() || !StartOpener(target))
        g_Log.Error(path + " ShellExecuteEx failed!");
}

bool OpenLink(const std::string& link)
{
    if (IsWebAddress(link))
        return StartOpener(link);
    const std::string file = DiskFile(link);
    if (!file.empty() && IsProgram(link, file)) {
        g_Log.Error(link + " ShellExecuteEx failed!");
        return false;
    }
    return !file.empty() && StartOpener(file);
}
