#include "menu/MenuTags.h"

#include "menu/Logo.h"
#include "menu/MenuScene.h"
#include "menu/ParticleTest.h"
#include "menu/Water.h"

void RegisterMenuTags(WidgetFactory& widgets, ControllerFactory& /*controllers*/)
{
    widgets.Register("Water", &CreateWidget<Water>);
    widgets.Register("ParticleTest", &CreateWidget<ParticleTest>);
    widgets.Register("Logo", &CreateWidget<MainMenu::Logo>);
    widgets.Register("MainMenu", &CreateWidget<MainMenu::MainMenu>);
}
