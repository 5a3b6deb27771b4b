#pragma once

#include "map/BonusRestoring.h"
#include "map/ChallengeTickets.h"
#include "map/LevelMap.h"
#include "map/MapClock.h"
#include "map/MapCompass.h"
#include "map/MapElements.h"
#include "map/MapHint.h"
#include "map/MapLevelStars.h"
#include "map/MapLightPath.h"
#include "map/MapRoutePoints.h"
#include "map/VideoButton.h"

#include <memory>
#include <vector>

class EffectList;
class RectangleTexture;
class TiXmlElement;

namespace Map {

// A border piece of the map's frame: a picture at a point used as the layer file gives it.
struct BorderPiece {
    GUI::WidgetTexture texture;
    int x = 0;
    int y = 0;
};

// Everything the world map shows besides its flag and tooltips: decorations, clock, compass, country
// tickets, route points, video buttons, light path, stars, challenge tickets, hints and the
// bonus-restoring sequence, filled from the "item"s of the map's layer element and driven in the
// map's frame order. The map screen owns one.
class MapItems {
public:
    MapItems();
    ~MapItems();
    MapItems(const MapItems&) = delete;
    MapItems& operator=(const MapItems&) = delete;

    // The children "item" of an "Items" element, in order; an item without "attributes" or of an
    // unknown type makes nothing.
    void Load(const TiXmlElement& items);
    void LoadItem(const TiXmlElement& item);

    // Sets the parts to the active player's progress, as the map does when it is prepared; a player at
    // the very first level sees the first country's ticket unfold.
    void ShowProgress();

    // The per-frame work of the parts: video buttons, the light clock, the clock's sound switch, then
    // route points, clock, compass, challenge tickets, tickets, light path, stars, hints, the
    // bonus-restoring sequence and the elements.
    void Update(float dt, bool audioFocus, const GamePoint& mouse);
    // The elements whose type is "light" (or all the others).
    void DrawElements(bool lights);
    // One of the pictures drawn first (not the lights) paints the whole game area opaquely.
    bool ElementsCoverScreen() const;
    // Clock, compass, video buttons, route points, challenge tickets, tickets, stars and light path.
    void DrawParts();
    void DrawBorders();
    void DrawHints();
    void DrawBursts();

    MapClock _clock;
    MapCompass _compass;
    LevelMap _levelMap;
    MapRoutePoints _routePoints;
    MapVideoButtons _videoButtons;
    MapLightPath _lightPath;
    MapLevelStars _levelStars;
    ChallengeTickets _challengeTickets;
    MapHint _challengeHint;
    MapHint _bonusLevelsHint;
    std::shared_ptr<EffectList> _burstEffects;
    GUI::WidgetTexture _bigBonusTexture;
    BonusRestoring _bonusRestoring;
    std::vector<BorderPiece> _borders;
    std::vector<std::unique_ptr<ElementBasic>> _elements;
};

} // namespace Map
