#include "widgets/TextWidgets.h"

#include "gui/WidgetFactory.h"
#include "widgets/StaticText.h"
#include "widgets/TextList.h"

void RegisterTextWidgetTypes()
{
    RegisterWidgetType("ListBox", &CreateWidget<GUI::TextList>);
    RegisterWidgetType("Text", &CreateWidget<GUI::StaticText>);
    RegisterWidgetType("VariableText", &CreateWidget<GUI::VariableText>);
}
