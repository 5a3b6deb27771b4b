#include "shell/SingleInstance.h"

#include "platform/system/Folders.h"
#include "platform/system/InstanceLock.h"
#include "shell/DataFolder.h"

#include <vector>

namespace {

// Held for the life of the process, as the named mutex it stands for.
System::InstanceLock g_InstanceLock;

// Where the lock may live, best first: the per-user runtime folder, the data folder, the start folder.
std::vector<std::string> LockFolders()
{
    std::vector<std::string> folders;
    const std::string runtime = System::UserRuntimeFolder();
    if (!runtime.empty())
        folders.push_back(runtime);
    const std::string data = PublisherDataFolder();
    if (!data.empty() && System::MakeFolders(data, 0700))
        folders.push_back(data);
    folders.push_back(System::CurrentFolder());
    return folders;
}

} // namespace

bool SingleInstanceCheck()
{
    for (const std::string& folder : LockFolders()) {
        const auto state = g_InstanceLock.Acquire(folder, "Kestrune-A30D8097-58F0-4dda-9E6A-80DCB409768A");
        if (state != System::InstanceLock::State::NoLock)
            return state == System::InstanceLock::State::Another;
    }
    return false;
}

bool BringToFrontRequested()
{
    return g_InstanceLock.TakeRaiseRequest();
}
