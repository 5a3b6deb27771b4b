#pragma once

#include "gui/Widget.h"
#include "map/MapItems.h"

#include <string>

class TiXmlElement;

namespace Map {

// The map's parts on a layer of their own: the pieces of the world map (decorations, tickets, route
// points, stars, clock, compass, light path, video buttons and hints) read from the element's "Items",
// shown at the active player's progress and driven every frame, without the flag and the level
// points of the full map screen. It answers the video widget's "videoExpanded", "videoCollapsed" and
// "prepareMap" (which also brings in the stars of newly done challenges) and the map's button commands
// "RenewStates", "HideButton" and "audioFocus".
class MapPieces : public Widget {
public:
    MapPieces(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    MapItems& Items() { return _items; }
    bool IsVideoExpanded() const { return _videoExpanded; }

private:
    MapItems _items;
    bool _audioFocus = true;
    bool _videoExpanded = false;
};

} // namespace Map
