/*
 * Registers the controller and widget types that GUI files can name, mapping each tag to a
 * function that creates an object of its class. Controllers are built from a VariableSet, and
 * widgets are built through CreateWidget. A tag is known to the factories only after its line here
 * has run.
 */
#include "Movie/Movie.h"
#include "game/GameBackgrounds.h"
#include "game/GamefieldBorder.h"
#include "game/GameField.h"
#include "gui/CrossFade.h"
#include "gui/Fader.h"
#include "gui/WidgetFactory.h"
#include "gui/WidgetMover.h"
#include "menu/Logo.h"
#include "menu/MenuScene.h"
#include "menu/ParticleTest.h"
#include "menu/Water.h"
#include "render/Animation.h"
#include "screens/Credits.h"
#include "screens/SplashWait.h"
#include "screens/TestWidget.h"
#include "widgets/BlinkButton.h"
#include "widgets/CheckButton.h"
#include "widgets/DynamicPanel.h"
#include "widgets/EditBox.h"
#include "widgets/EffectsWidget.h"
#include "widgets/GameButton.h"
#include "widgets/MessageWindow.h"
#include "widgets/Panel.h"
#include "widgets/ScrollList.h"
#include "widgets/Slider.h"
#include "widgets/TextWidgets.h"

namespace {

template <class C>
IController* CreateController(VariableSet& variables)
{
    return new C(variables);
}

} // namespace

// Lives in its own library, which links every library that brings a widget or controller class.
void RegisterGuiTypes()
{
    // The controller tags are the class names themselves.
    RegisterControllerType("Fader", &CreateController<Fader>);
    RegisterControllerType("CrossFade", &CreateController<CrossFade>);
    RegisterControllerType("WidgetMover", &CreateController<WidgetMover>);

    // Widgets in the order of GuiWidgetTags(). A class is registered here once its library is built;
    // until then a GUI file's element of that tag is skipped with an error line.
    RegisterWidgetType("Animation", &CreateWidget<Animation>);
    // From here on, each widget tag gets one line that maps it to its class's creation function.
    RegisterWidgetType("Movie", &CreateWidget<Movie>);
    RegisterWidgetType("GameBackgrounds", &CreateWidget<GameBackgrounds>);
    RegisterWidgetType("GamefieldBorder", &CreateWidget<GamefieldBorder>);
    RegisterWidgetType("GameField", &CreateWidget<GameField>);
    // The text widget tags are registered by their own library's function, between GameField and
    // SolidRect.
    RegisterTextWidgetTypes();
    RegisterWidgetType("SolidRect", &CreateWidget<SolidRect>);
    RegisterWidgetType("GameButton", &CreateWidget<GUI::GameButton>);
    RegisterWidgetType("EditBox", &CreateWidget<GUI::EditBox>);
    // The "CheckBox" tag creates a CheckButton.
    RegisterWidgetType("CheckBox", &CreateWidget<GUI::CheckButton>);
    RegisterWidgetType("Panel", &CreateWidget<GUI::Panel>);
    RegisterWidgetType("ScrollList", &CreateWidget<GUI::ScrollList>);
    RegisterWidgetType("EffectsWidget", &CreateWidget<GUI::EffectsWidget>);
    RegisterWidgetType("DynamicPanel", &CreateWidget<GUI::DynamicPanel>);
    RegisterWidgetType("Slider", &CreateWidget<GUI::Slider>);
    RegisterWidgetType("BlinkButton", &CreateWidget<BlinkButton>);
    RegisterWidgetType("MessageWindow", &CreateWidget<MessageWindow>);
    RegisterWidgetType("MenuBraxButton", &CreateWidget<MenuBraxButton>);
    // Both spellings are registered to the same class, so either tag creates it.
    RegisterWidgetType("MenuBRAXButton", &CreateWidget<MenuBraxButton>);
    RegisterWidgetType("Water", &CreateWidget<Water>);
    RegisterWidgetType("ParticleTest", &CreateWidget<ParticleTest>);
    // These classes sit in a namespace, while the tags use the bare class names.
    RegisterWidgetType("Logo", &CreateWidget<MainMenu::Logo>);
    RegisterWidgetType("MainMenu", &CreateWidget<MainMenu::MainMenu>);
    RegisterWidgetType("Credits", &CreateWidget<Credits>);
    RegisterWidgetType("TestWidget", &CreateWidget<TestWidget>);
    RegisterWidgetType("SplashWait", &CreateWidget<SplashWait>);
}
