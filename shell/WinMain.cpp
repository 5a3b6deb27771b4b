/*
 * Runs start-up in a fixed order. The single-instance check comes first, so a second start exits
 * before touching any file or the log. Settings load before the data folder is made, because they
 * may change the working folder and the start-up flags that follow. The log opens only after any
 * first-time unpack, and settings problems are written to it then. After the application runs and
 * shuts down, the exit links are opened.
 */
#include "shell/WinMain.h"

#include "profile/GameInfo.h"
#include "shell/Application.h"
#include "shell/DataFolder.h"
#include "shell/DirectXCheck.h"
#include "shell/GameInfoRefresh.h"
#include "log/HtmlLog.h"
#include "foundation/OpenUrl.h"
#include "foundation/ShellGlobals.h"
#include "shell/SingleInstance.h"
#include "shell/StartupSettings.h"
#include "shell/UnhandledExceptionLogger.h"

#ifdef ORVANTHE_TEST_HOOKS
#include "shell/TestHooks.h"
#endif

namespace {

void OpenLog()
{
    // Without a data folder there is nowhere safe to write the log: its records go to stderr.
    std::string path;
    // writeLogToGamePath takes precedence over the data folder. The relative "log.htm" lands in
    // the current folder, which the settings' "path" may have changed.
    if (g_StartupFlags.writeLogToGamePath)
        path = "log.htm";
    else if (!g_DataFolder.empty())
        path = WideConcat(g_DataFolder, "/log.htm");
    g_Log.Open(path, g_StartupFlags.reCreateLog);
    g_Log.Write("*******************************************************");
    g_Log.WriteColored("Application start!", "Magenta");
}

void OpenExitLinks()
{
    // Both launches happen on every normal exit; the saver link is opened only when
    // g_OfferScreensaver is set.
    OpenUrl("..\\play.url");
    OpenUrl("..\\fscommand\\Pellorn.exe");
    if (g_OfferScreensaver)
        OpenLink(g_SaverLink);
}

} // namespace

int WinMain(ModuleHandle, ModuleHandle, char*, int)
{
    if (SingleInstanceCheck())
        return 0;
    InstallUnhandledExceptionLogger();

    const SettingsOutcome settings = LoadStartupSettings();
    g_DataFolder = MakeMachineDataFolder(g_GameInfo.getCE());
    if (g_StartupFlags.firstTimeDecompress)
        RunFirstTimeUnpack(g_DataFolder);
    OpenLog();
    LogSettingsOutcome(settings);
    RemoveInterruptedSaves(g_DataFolder);
    // The game state is loaded only after the log is open, so the refresh can report into it.
    g_GameInfo.LoadGameStateFrom(RefreshMachineGameInfo(g_DataFolder, g_GameInfoVersion));

#ifdef ORVANTHE_TEST_HOOKS
    RunTestHooks();
#endif

    // A failed check ends the program with 0, the same code as a normal exit.
    if (!CheckDirectX())
        return 0;

    Core::Application application(g_GameInfo.getFullscreen());
    application.Run();
    application.Shutdown();
    // Shutdown has saved the profiles: a launched program finds them written.
    OpenExitLinks();
    return 0;
}
