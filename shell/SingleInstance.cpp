#include "shell/SingleInstance.h"

#include "platform/system/Folders.h"
#include "platform/system/InstanceLock.h"
#include "shell/DataFolder.h"

namespace {

// Held for the life of the process, as the named mutex it stands for.
System::InstanceLock g_InstanceLock;

std::string LockFolder()
{
    std::string folder = System::UserRuntimeFolder();
    if (folder.empty()) {
        folder = PublisherDataFolder();
        if (!folder.empty() && !System::MakeFolders(folder, 0700))
            folder.clear();
    }
    return folder.empty() ? System::CurrentFolder() : folder;
}

} // namespace

bool SingleInstanceCheck()
{
    return g_InstanceLock.AnotherIsRunning(LockFolder(), "Kestrune-A30D8097-58F0-4dda-9E6A-80DCB409768A");
}

bool BringToFrontRequested()
{
    return g_InstanceLock.TakeRaiseRequest();
}
