#pragma once

#include "foundation/GamePoint.h"
#include "widgets/WidgetTexture.h"

#include <map>
#include <vector>

class RectangleTexture;
class TiXmlElement;

namespace Map {

// The marks along the road between the level points, shown up to the player's progress.
class MapRoutePoints {
public:
    struct RoutePoint {
        GUI::WidgetTexture texture;
        int x = 0;
        int y = 0;
        int state = 0; // 0 hidden, 2 shown
    };
    struct RouteCountry {
        std::vector<RoutePoint> points;
        int pointCount = 0;
        int country = 0;
        float glowPhase = 0.0f;
    };

    MapRoutePoints();

    // One "routepoint" item of the map's layer file.
    void Load(const TiXmlElement& item);
    void SetProgress(int maxStage, int maxLevel);
    // Country index and 0-based level index of the hovered level point; -1 for none.
    void SetHighlight(int country, int level);
    // The centre of the country's route point with the 1-based number; (0, 0) outside the country.
    GamePoint PointCentre(int country, int level) const;
    void Update(float dt);
    void Draw();

    const RouteCountry& Country(int index) const { return _countries.at(index); }
    int GetHighlightCountry() const { return _highlightCountry; }
    int GetHighlightLevel() const { return _highlightLevel; }

private:
    std::map<int, RouteCountry> _countries;
    int _highlightCountry = -1;
    int _highlightLevel = -1;
};

} // namespace Map
