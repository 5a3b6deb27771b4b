#include "game/GameTags.h"

#include "game/GameBackgrounds.h"
#include "game/GameField.h"
#include "game/GameStatistics.h"
#include "game/GamefieldBorder.h"

void RegisterGameTags(WidgetFactory& widgets, ControllerFactory& /*controllers*/)
{
    widgets.Register("GameBackgrounds", &CreateWidget<GameBackgrounds>);
    widgets.Register("GamefieldBorder", &CreateWidget<GamefieldBorder>);
    widgets.Register("GameField", &CreateWidget<GameField>);
    widgets.Register("GameStatistics", &CreateWidget<GameStatistics>);
}
