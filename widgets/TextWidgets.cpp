/*
 * Registers the list box and the two static text widgets with the widget factory under their
 * GUI-file tags, and reads a position element into a clamped point.
 */
#include "widgets/TextWidgets.h"

#include "foundation/XmlReaders.h"
#include "gui/WidgetFactory.h"
#include "widgets/StaticText.h"
#include "widgets/TextList.h"

#include <algorithm>

void RegisterTextWidgetTags(WidgetFactory& widgets)
{
    widgets.Register("ListBox", &CreateWidget<GUI::TextList>);
    widgets.Register("Text", &CreateWidget<GUI::StaticText>);
    widgets.Register("VariableText", &CreateWidget<GUI::VariableText>);
}

GamePoint ReadPositionElement(const TiXmlElement& position)
{
    constexpr int kLimit = 1000000;
    int x = 0, y = 0;
    ReadXmlInt(&position, "x", &x);
    ReadXmlInt(&position, "y", &y);
    // A file giving x as 5000000 yields 1000000 here.
    return GamePoint{std::clamp(x, -kLimit, kLimit), std::clamp(y, -kLimit, kLimit)};
}
