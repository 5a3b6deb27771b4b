/*
 * Maps the tag names of the layout files to constructors for the map screen's widgets, so the
 * widget factory can build each tag it reads. The controller factory is taken as a parameter, but
 * nothing is registered with it here.
 */
#include "map/MapTags.h"

#include "map/BonusButton.h"
#include "map/ChallengeWidgets.h"
#include "map/PickModeDynamicPanel.h"
#include "map/BonusLevels.h"
#include "map/Map.h"
#include "map/MapButtons.h"
#include "map/NewAchBtn.h"

void RegisterMapTags(WidgetFactory& widgets, ControllerFactory&)
{
    // Each string must match the tag in the layout files exactly, because the string is the only
    // link between a tag and its class.
    widgets.Register("Map", &CreateWidget<Map::Map>);
    widgets.Register("NewAchievementButton", &CreateWidget<Map::NewAchBtn>);
    widgets.Register("ArtButton", &CreateWidget<Map::ArtButton>);
    widgets.Register("RetButton", &CreateWidget<RetButton>);
    widgets.Register("ArtTooltip", &CreateWidget<Map::ArtTooltip>);
    widgets.Register("BonusLevels", &CreateWidget<GUI::BonusLevels>);
    widgets.Register("BonusButton", &CreateWidget<Map::BonusButton>);
    widgets.Register("ChallengeTutArrow", &CreateWidget<ChallengeTutArrow>);
    widgets.Register("LittleBonusDrawer", &CreateWidget<LittleBonusDrawer>);
    widgets.Register("CeRibbon", &CreateWidget<CeRibbon>);
    widgets.Register("PickModeDynamicPanel", &CreateWidget<GUI::PickModeDynamicPanel>);
}
