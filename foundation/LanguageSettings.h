#pragma once

#include <string>

// The optional folder of translated data files ("de/", "fr/", ...). When a folder is set, file opens and
// pack lookups try folder + name before the plain name. Nothing in the game sets one.
class LanguageSettings {
public:
    bool HasFolder() const { return _hasFolder; }
    // The folder when one is set, else the empty string.
    std::string GetFolder() const { return _hasFolder ? _folder : std::string(); }
    // A non-empty name becomes the folder; an empty one picks it from the user's interface language
    // (LC_ALL, LC_MESSAGES, LANG) and leaves it as it was for a language without a folder.
    void SetFolder(const std::string& name);

    // "de_DE.UTF-8" -> "de/"; empty for a language without a folder (English among them).
    static std::string FolderForLocale(const std::string& locale);

private:
    bool _hasFolder = false;
    std::string _folder;
};

extern LanguageSettings g_Language;
