/*
 * Defines the shell's start-up globals and their defaults; WideConcat is plain string
 * concatenation.
 */
#include "foundation/ShellGlobals.h"

std::string g_DataFolder;
std::string g_SaverLink;
bool g_OfferScreensaver = false;
int g_GameInfoVersion = 1;
StartupFlags g_StartupFlags;

std::string WideConcat(const std::string& text, const std::string& suffix)
{
    return text + suffix;
}
