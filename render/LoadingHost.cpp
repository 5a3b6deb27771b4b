#include "render/LoadingHost.h"

#include "platform/system/SystemInfo.h"

namespace Core {
namespace {

LoadingHost g_DefaultHost;
LoadingHost* g_Host = &g_DefaultHost;

} // namespace

int64_t LoadingHost::RamKilobytes()
{
    return static_cast<int64_t>(Platform::ResidentMemoryBytes() / 1024);
}

LoadingHost& GetLoadingHost()
{
    return *g_Host;
}

void SetLoadingHost(LoadingHost* host)
{
    g_Host = host ? host : &g_DefaultHost;
}

} // namespace Core
