#include "foundation/LanguageSettings.h"

#include <cctype>
#include <cstdlib>

LanguageSettings g_Language;

namespace {

// The languages that have a data folder, by their ISO code; the folder is the code and a slash.
const char* const kFolderLanguages[] = {"ar", "bg", "zh", "cs", "da", "de", "el", "es", "fi", "fr", "he", "hu", "it",
                                        "ja", "ko", "nl", "no", "pl", "pt", "ro", "ru", "hr", "sk", "sv", "tr", "uk",
                                        "sl"};

std::string UserLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return std::string();
}

} // namespace

std::string LanguageSettings::FolderForLocale(const std::string& locale)
{
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Norwegian Bokmål and Nynorsk share one folder; "iw" is the old code for Hebrew.
    if (code == "nb" || code == "nn")
        code = "no";
    else if (code == "iw")
        code = "he";
    for (const char* language : kFolderLanguages)
        if (code == language)
            return code + "/";
    return std::string();
}

void LanguageSettings::SetFolder(const std::string& name)
{
    _hasFolder = true;
    if (!name.empty()) {
        _folder = name;
        return;
    }
    std::string folder = FolderForLocale(UserLocale());
    if (!folder.empty())
        _folder = folder;
}
