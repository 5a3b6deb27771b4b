#include "map/MapTags.h"

#include "map/MapPieces.h"
#include "map/NewAchBtn.h"

void RegisterMapTags(WidgetFactory& widgets, ControllerFactory&)
{
    widgets.Register("NewAchievementButton", &CreateWidget<Map::NewAchBtn>);
    // The demo's map layer shows the map's parts through this until the map screen itself is registered.
    widgets.Register("MapPieces", &CreateWidget<Map::MapPieces>);
}
