#include "screens/ScreenTags.h"

#include "screens/Credits.h"
#include "screens/SplashWait.h"
#include "screens/TestWidget.h"

void RegisterScreenTags(WidgetFactory& widgets, ControllerFactory& /*controllers*/)
{
    widgets.Register("Credits", &CreateWidget<Credits>);
    widgets.Register("TestWidget", &CreateWidget<TestWidget>);
    widgets.Register("SplashWait", &CreateWidget<SplashWait>);
}
