#include "shell/RegisterGuiTypes.h"

#include "Movie/MovieTags.h"
#include "game/tags/GameTags.h"
#include "gui/GuiTags.h"
#include "map/MapTags.h"
#include "menu/MenuTags.h"
#include "screens/ScreenTags.h"
#include "widgets/WidgetTags.h"

// The one place that knows every folder with widgets or controllers. A tag whose class is not built is
// skipped in a GUI file with an error line.
void RegisterGuiTypes()
{
    RegisterGuiTags(g_WidgetFactory, g_ControlFactory);
    RegisterWidgetTags(g_WidgetFactory, g_ControlFactory);
    RegisterMovieTags(g_WidgetFactory, g_ControlFactory);
    RegisterGameTags(g_WidgetFactory, g_ControlFactory);
    RegisterMapTags(g_WidgetFactory, g_ControlFactory);
    RegisterMenuTags(g_WidgetFactory, g_ControlFactory);
    RegisterScreenTags(g_WidgetFactory, g_ControlFactory);
}
