/*
 * Reads settings.xml into the profile store's GameSettings and the shell globals, and enters the
 * folder named by its "path". LoadStartupSettings loads the file and finds its root, enters the
 * path, and then either reads every attribute through ReadStartupSettings or sets the three
 * defaults that reading would have set first. The freemium logo flag is decided last, once the
 * publisher is final. Problems are gathered in a SettingsOutcome instead of being logged, because
 * the log opens later; LogSettingsOutcome writes them at that point.
 */
#include "shell/StartupSettings.h"

#include "foundation/DiskPaths.h"
#include "foundation/FileUtils.h"
#include "foundation/XmlReaders.h"
#include "platform/system/Folders.h"
#include "profile/GameInfo.h"
#include "log/HtmlLog.h"
#include "foundation/ShellGlobals.h"

#include <tinyxml.h>

namespace {

bool FreemiumLogosPresent()
{
    // The second logo is looked for only when the first one is there.
    return FileExists("..\\fsdata\\logo_na.png") && FileExists("..\\fsdata\\logo_a.png");
}

} // namespace

void ReadStartupSettings(const TiXmlElement& root)
{
    const TiXmlElement* e = &root;
    GameSettings& s = g_GameInfo.Settings();
    bool unusedFullscreen = false; // the display mode comes from the profile store's options
    ReadXmlBool(e, "fullscreen", &unusedFullscreen);
    ReadXmlBool(e, "useScreensaver", &s.useScreensaver);
    ReadXmlString(e, "saverLink", &g_SaverLink);
    ReadXmlBool(e, "useExternalScreensaver", &s.useExternalScreensaver);
    ReadXmlInt(e, "numSplashes", &s.numSplashes);
    ReadXmlBool(e, "useCompressedData", &g_StartupFlags.useCompressedData);
    ReadXmlBool(e, "firstTimeDecompress", &g_StartupFlags.firstTimeDecompress);
    ReadXmlBool(e, "writeLogToGamePath", &g_StartupFlags.writeLogToGamePath);
    ReadXmlBool(e, "reCreateLog", &g_StartupFlags.reCreateLog);
    ReadXmlInt(e, "gameInfoVersion", &g_GameInfoVersion);
    ReadXmlString(e, "BraxMode", &s.braxMode);
    ReadXmlString(e, "BraxButtonMoreStyle", &s.braxButtonMoreStyle);
    ReadXmlString(e, "bannerMode", &s.bannerMode);
    ReadXmlInt(e, "bannerCount", &s.bannerCount);
    ReadXmlBool(e, "collectors", &s.collectors);
    ReadXmlString(e, "language", &s.language);
    ReadXmlString(e, "website", &s.website);
    // Cleared first, so a file without "appName" leaves it empty instead of keeping an earlier
    // value.
    s.appName.clear();
    ReadXmlString(e, "appName", &s.appName);
    // The codepage, showTrailer and publisher each get their default just before their attribute
    // is read, so an absent attribute leaves that default in place.
    s.codepage = 1251;
    ReadXmlInt(e, "codepage", &s.codepage);
    s.showTrailer = true;
    s.publisher = "tamberlo";
    ReadXmlString(e, "publisher", &s.publisher);
    ReadXmlBool(e, "showTrailer", &s.showTrailer);
}

SettingsOutcome LoadStartupSettings(const std::string& fileName)
{
    SettingsOutcome outcome;
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (LoadXmlFile(document, fileName))
        root = document.RootElement();
    // False both when the file cannot be loaded and when it loads but has no root element.
    outcome.loaded = root != nullptr;
    // folderChanged stays true when "path" is absent; only a ChangeFolder that fails makes it
    // false.
    if (root && ReadXmlString(root, "path", &outcome.path)) {
        outcome.folderChanged = System::ChangeFolder(ResolveDiskPath(outcome.path));
    }
    if (root) {
        ReadStartupSettings(*root);
    } else {
        // The defaults that a read file would have been given right before its attributes.
        GameSettings& s = g_GameInfo.Settings();
        s.codepage = 1251;
        s.showTrailer = true;
        s.publisher = "tamberlo";
    }
    // Set after both branches so it sees the final publisher. It is true only for that one
    // publisher, and only when both logo files exist.
    g_GameInfo.Settings().freemiumLogo = g_GameInfo.Settings().publisher == "driftwell" && FreemiumLogosPresent();
    return outcome;
}

void LogSettingsOutcome(const SettingsOutcome& outcome)
{
    if (!outcome.loaded)
        g_Log.Error("Can't load settings.xml, default settings used");
    if (!outcome.folderChanged)
        g_Log.Error("Can't enter the game folder " + outcome.path);
}
