/*
 * Registers the field's widget tags in the given widget factory, each tag name mapped to a creator
 * for the class of the same name.
 */
#include "game/tags/GameTags.h"

#include "game/backgrounds/GameBackgrounds.h"
#include "game/field/GameField.h"
#include "game/field/GameStatistics.h"
#include "game/backgrounds/GamefieldBorder.h"

void RegisterGameTags(WidgetFactory& widgets, ControllerFactory& /*controllers*/)
{
    widgets.Register("GameBackgrounds", &CreateWidget<GameBackgrounds>);
    widgets.Register("GamefieldBorder", &CreateWidget<GamefieldBorder>);
    widgets.Register("GameField", &CreateWidget<GameField>);
    widgets.Register("GameStatistics", &CreateWidget<GameStatistics>);
}
