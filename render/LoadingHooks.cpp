/*
 * Defines the global hooks with only the working-set figure filled in; the empty ones fall back to
 * their defaults.
 */
#include "render/LoadingHooks.h"

#include "platform/system/SystemInfo.h"

namespace Core {

LoadingHooks g_LoadingHooks{
    nullptr,
    [] { return static_cast<int64_t>(Platform::ResidentMemoryBytes() / 1024); },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace Core
