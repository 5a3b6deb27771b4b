/*
 * Works out the per-user and per-machine data folders and does two start-up chores in the machine
 * folder: a first-run unpack guarded by a flag file, and the removal of temporaries left by killed
 * saves. Both chores return at once on an empty folder, which MakeMachineDataFolder gives when its
 * fallback would be the root.
 */
#include "shell/DataFolder.h"

#include "platform/system/Folders.h"
#include "platform/system/Process.h"
#include "foundation/ShellGlobals.h"
#include "log/HtmlLog.h"

#include <fstream>

std::string PublisherDataFolder()
{
    const std::string home = System::UserDataHome();
    return home.empty() ? std::string() : WideConcat(home, "/Tamberlo Entertainment");
}

std::string MakeMachineDataFolder(bool collectors)
{
    const std::string publisher = PublisherDataFolder();
    if (publisher.empty()) {
        const std::string working = System::CurrentFolder();
        // With no user data home the working folder is used, but "/" becomes empty so nothing is
        // written at the root.
        return working == "/" ? std::string() : working;
    }
    const std::string folder = WideConcat(publisher, collectors ? "/Orvanthe CE" : "/Orvanthe");
    // Failures show later as files that cannot be written; start-up goes on.
    System::MakeFolders(folder, 0700);
    return folder;
}

void RunFirstTimeUnpack(const std::string& dataFolder)
{
    if (dataFolder.empty())
        return;
    const std::string flag = WideConcat(dataFolder, "/launch.dat");
    // The flag file marks a finished first run; it is created even when Unbaler is missing or
    // fails, so the unpack is tried once.
    if (std::ifstream(flag).is_open())
        return;
    const std::string unbaler = WideConcat(System::CurrentFolder(), "/Unbaler");
    if (System::IsExecutableFile(unbaler))
        System::RunAndWait(unbaler, {"-u"});
    std::ofstream created(flag);
}

void RemoveInterruptedSaves(const std::string& dataFolder)
{
    if (dataFolder.empty())
        return;
    const int removed = System::RemoveReplacementTemporaries(dataFolder, [](const std::string& target) {
        // Length of ".csv"; the size check keeps the compare inside the name, and a bare ".csv" is
        // not matched.
        constexpr std::size_t kCsv = 4;
        return target == "GameInfo.xml" ||
               (target.size() > kCsv && target.compare(target.size() - kCsv, kCsv, ".csv") == 0);
    });
    if (removed > 0)
        g_Log.Write("Removed " + std::to_string(removed) + " temporary files of interrupted saves");
}
