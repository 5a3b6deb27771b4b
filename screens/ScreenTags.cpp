/*
 * Registers each screen widget class under its tag with the widget factory, so a layer element
 * with that tag is built by CreateWidget of that class; the controller factory gets no entries
 * here.
 */
#include "screens/ScreenTags.h"

#include "screens/Banner.h"
#include "screens/Brax.h"
#include "screens/Credits.h"
#include "screens/Extras.h"
#include "screens/Help.h"
#include "screens/History.h"
#include "screens/LastMultScene.h"
#include "screens/MyHistory.h"
#include "screens/SplashWait.h"
#include "screens/TestWidget.h"

void RegisterScreenTags(WidgetFactory& widgets, ControllerFactory& /*controllers*/)
{
    widgets.Register("Credits", &CreateWidget<Credits>);
    widgets.Register("TestWidget", &CreateWidget<TestWidget>);
    widgets.Register("SplashWait", &CreateWidget<SplashWait>);
    widgets.Register("History", &CreateWidget<History>);
    widgets.Register("CompleteScreen", &CreateWidget<CompleteScreen>);
    // MyHistory ignores its element, so its pages come from text resources alone.
    widgets.Register("MyHistory", &CreateWidget<MyHistory>);
    widgets.Register("LastMultScene", &CreateWidget<LastMultScene>);
    widgets.Register("Extras", &CreateWidget<Extras>);
    widgets.Register("Brax", &CreateWidget<Brax>);
    widgets.Register("Banner", &CreateWidget<Banner>);
    widgets.Register("Help", &CreateWidget<Help::Help>);
}
