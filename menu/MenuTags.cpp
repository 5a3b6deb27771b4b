/*
 * Maps the main menu's XML tag names to factories, so that a layout naming any of these ten tags
 * gets that widget built through CreateWidget of the matching type. The controller factory is
 * accepted but nothing is registered with it.
 */
#include "menu/MenuTags.h"

#include "menu/ArtifactScreen.h"
#include "menu/Logo.h"
#include "menu/MenuEffect.h"
#include "menu/MenuScene.h"
#include "menu/ParticleTest.h"
#include "menu/ProfileButton.h"
#include "menu/SSView.h"
#include "menu/StoneSet.h"
#include "menu/Water.h"

void RegisterMenuTags(WidgetFactory& widgets, ControllerFactory& /*controllers*/)
{
    widgets.Register("Water", &CreateWidget<Water>);
    widgets.Register("ParticleTest", &CreateWidget<ParticleTest>);
    widgets.Register("Logo", &CreateWidget<MainMenu::Logo>);
    widgets.Register("MainMenu", &CreateWidget<MainMenu::MainMenu>);
    widgets.Register("MenuEffect", &CreateWidget<MainMenuEffect>);
    widgets.Register("ProfileButton", &CreateWidget<ProfileButton>);
    widgets.Register("SSView", &CreateWidget<ScreenSaverView>);
    widgets.Register("SaverTooltip", &CreateWidget<SaverTooltip>);
    widgets.Register("ArtifactScreen", &CreateWidget<MainMenu::ArtifactScreen>);
    widgets.Register("StonesOverlay", &CreateWidget<MainMenu::MainMenuStoneOverlay>);
}
