/*
 * Forwards a widget sample id to the installed widget host's PlaySample.
 */
#include "widgets/WidgetSounds.h"

#include "widgets/WidgetHost.h"

void PlayWidgetSample(const std::string& id)
{
    GUI::GetWidgetHost().PlaySample(id);
}
