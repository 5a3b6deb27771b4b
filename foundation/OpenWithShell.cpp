#include "foundation/OpenWithShell.h"

#include "foundation/DiskPaths.h"
#include "platform/system/Folders.h"
#include "platform/system/Process.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <cctype>

namespace {

bool StartOpener(const std::string& target)
{
    return System::Launch("xdg-open", {target});
}

ShellOpener& Opener()
{
    static ShellOpener opener = &StartOpener;
    return opener;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Files the opener would run rather than show: Windows programs, link files and scripts by their names,
// and any file with the executable bit. The name asked for and the file it resolves to (through links)
// are both checked.
bool IsProgram(const std::string& name, const std::string& file)
{
    for (const char* suffix : {".exe", ".bat", ".com", ".lnk", ".sh"})
        if (EndsWith(Lower(name), suffix) || EndsWith(Lower(file), suffix))
            return true;
    return System::IsExecutableFile(file);
}

} // namespace

// A web address needs a host after the scheme and no control characters in it.
bool IsWebAddress(const std::string& link)
{
    const std::string lower = Lower(link);
    std::size_t rest = 0;
    if (StartsWith(lower, "http://"))
        rest = 7;
    else if (StartsWith(lower, "https://"))
        rest = 8;
    else
        return false;
    if (rest >= link.size() || link[rest] == '/')
        return false;
    return std::none_of(link.begin(), link.end(), [](unsigned char c) { return c < ' ' || c == 0x7F; });
}

std::string ShellOpenTarget(const std::string& link)
{
    if (link.empty())
        return {};
    if (IsWebAddress(link))
        return link;
    // Any other scheme (file:, javascript:, ftp:, ...) is not a local file name either.
    if (link.find("://") != std::string::npos || Lower(link).rfind("file:", 0) == 0)
        return {};
    std::string name = link;
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string file = System::AbsolutePath(ResolveDiskPath(name));
    if (file.empty() || !System::IsRegularFile(file) || IsProgram(name, file))
        return {};
    return file;
}

bool OpenWithShell(const std::string& link)
{
    const std::string target = ShellOpenTarget(link);
    if (target.empty()) {
        LogError("OpenWithShell: refused to open \"" + link + "\"");
        return false;
    }
    return StartShellOpener(target);
}

bool StartShellOpener(const std::string& target)
{
    return Opener()(target);
}

void SetShellOpener(ShellOpener opener)
{
    Opener() = opener ? std::move(opener) : ShellOpener(&StartOpener);
}
