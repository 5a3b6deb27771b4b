/*
 * Holds the installed profile host, falling back to the built-in one whenever null is installed.
 */
#include "profile/ProfileHost.h"

namespace {

ProfileHost g_DefaultProfileHost;
ProfileHost* g_ProfileHost = &g_DefaultProfileHost;

} // namespace

ProfileHost& GetProfileHost()
{
    return *g_ProfileHost;
}

void SetProfileHost(ProfileHost* host)
{
    g_ProfileHost = host ? host : &g_DefaultProfileHost;
}
