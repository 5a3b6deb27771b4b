/*
 * Gives the default host's working-set figure: resident bytes divided by 1024, truncated.
 */
#include "render/LoadingHost.h"

#include "platform/system/SystemInfo.h"

namespace Core {

int64_t LoadingHost::RamKilobytes()
{
    return static_cast<int64_t>(Platform::ResidentMemoryBytes() / 1024);
}

} // namespace Core
