/*
 * Holds the current widget host and falls back to a default whose methods do nothing.
 */
#include "widgets/WidgetHost.h"

namespace GUI {
namespace {

WidgetHost g_DefaultHost;
WidgetHost* g_Host = &g_DefaultHost;

} // namespace

WidgetHost& GetWidgetHost()
{
    return *g_Host;
}

void SetWidgetHost(WidgetHost* host)
{
    // A null host puts the default back, so GetWidgetHost always has an object to return.
    g_Host = host ? host : &g_DefaultHost;
}

} // namespace GUI
