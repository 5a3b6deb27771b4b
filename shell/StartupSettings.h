#pragma once

#include <string>

class TiXmlElement;

// What became of "settings.xml"; the problems are logged once the log is open.
struct SettingsOutcome {
    bool loaded = false;          // the file was read and has a root element
    bool folderChanged = true;    // "path" was absent or could be entered
    std::string path;             // "path" as written in the file
};

// Reads "settings.xml" from the current folder, enters its "path", reads the attributes in their fixed
// order into the shell globals and the profile store, then decides the freemium logo. Without a usable
// file everything keeps its default and the current folder stays.
SettingsOutcome LoadStartupSettings(const std::string& fileName = "settings.xml");

// The attributes alone, in their fixed order (the root's name is not checked).
void ReadStartupSettings(const TiXmlElement& root);

// Writes the "ERROR" lines for a missing or unusable file and a "path" that could not be entered.
void LogSettingsOutcome(const SettingsOutcome& outcome);
