/*
 * Registers the three framework controllers and the Animation widget under the tag names the
 * factories look up, each built by the generic create template.
 */
#include "gui/GuiTags.h"

#include "gui/Animation.h"
#include "gui/CrossFade.h"
#include "gui/Fader.h"
#include "gui/WidgetMover.h"

void RegisterGuiTags(WidgetFactory& widgets, ControllerFactory& controllers)
{
    controllers.Register("Fader", &CreateController<Fader>);
    controllers.Register("CrossFade", &CreateController<CrossFade>);
    controllers.Register("WidgetMover", &CreateController<WidgetMover>);
    widgets.Register("Animation", &CreateWidget<Animation>);
}
