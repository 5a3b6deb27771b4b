#pragma once

#include <string>

// Start-up globals of the shell; they live for the whole process.

// The per-machine data folder without a trailing separator; empty when there is none.
extern std::string g_DataFolder;
// "saverLink" of the settings: opened at exit when a script asked for it.
extern std::string g_SaverLink;
// Set by the script function NeedGetScreensaver.
extern bool g_OfferScreensaver;
// The lowest "version" of a per-machine "GameInfo.xml" that is kept; written into it on save.
extern int g_GameInfoVersion;

// The flags of "settings.xml" that only start-up reads.
struct StartupFlags {
    bool firstTimeDecompress = false;
    bool writeLogToGamePath = false;
    bool reCreateLog = false;
    bool useCompressedData = false; // read and never used
};
extern StartupFlags g_StartupFlags;

// The concatenation, for data-folder paths.
std::string WideConcat(const std::string& text, const std::string& suffix);
