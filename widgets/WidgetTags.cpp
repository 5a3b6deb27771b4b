/*
 * Maps the tag names of GUI files to factory functions that create each widget class through
 * CreateWidget; the controller factory is taken but left untouched. The text widgets' tags are
 * registered by their own helper first.
 */
#include "widgets/WidgetTags.h"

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

void RegisterWidgetTags(WidgetFactory& widgets, ControllerFactory& /*controllers*/)
{
    RegisterTextWidgetTags(widgets);
    widgets.Register("SolidRect", &CreateWidget<SolidRect>);
    widgets.Register("GameButton", &CreateWidget<GUI::GameButton>);
    widgets.Register("EditBox", &CreateWidget<GUI::EditBox>);
    widgets.Register("CheckBox", &CreateWidget<GUI::CheckButton>);
    widgets.Register("Panel", &CreateWidget<GUI::Panel>);
    widgets.Register("ScrollList", &CreateWidget<GUI::ScrollList>);
    widgets.Register("EffectsWidget", &CreateWidget<GUI::EffectsWidget>);
    widgets.Register("DynamicPanel", &CreateWidget<GUI::DynamicPanel>);
    widgets.Register("Slider", &CreateWidget<GUI::Slider>);
    widgets.Register("BlinkButton", &CreateWidget<BlinkButton>);
    widgets.Register("MessageWindow", &CreateWidget<MessageWindow>);
    // Both spellings create the same class, so a GUI file may write either one.
    widgets.Register("MenuBraxButton", &CreateWidget<MenuBraxButton>);
    widgets.Register("MenuBRAXButton", &CreateWidget<MenuBraxButton>);
}
