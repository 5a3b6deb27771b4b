#include "Movie/Movie.h"
#include "gui/WidgetFactory.h"
#include "render/Animation.h"

// Lives in its own library, which links every library that brings a widget or controller class.
void RegisterGuiTypes()
{
    // Controllers first, then widgets in the order of GuiWidgetTags(). A class is registered here once
    // its library is built; until then a GUI file's element of that tag is skipped with an error line.
    RegisterWidgetType("Animation", &CreateWidget<Animation>);
    RegisterWidgetType("Movie", &CreateWidget<Movie>);
}
