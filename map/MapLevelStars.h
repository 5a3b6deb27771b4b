#pragma once

#include "widgets/WidgetTexture.h"
#include "gui/EffectList.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

namespace Map {

// The star over a level whose challenge is done; it spins in with five bursts when the challenge is new.
struct LevelStar {
    LevelStar();

    int state = 0; // 0 hidden, 1 appearing, 2 shown
    GUI::WidgetTexture texture;
    int x = 0;
    int y = 0;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float shownTime = 0.0f;
    float appearTime = 0.0f;
    float appearDelay = 1.2f;
    std::array<EffectRef, 5> slots{};
    std::array<std::shared_ptr<EffectList>, 5> slotEffects;
};

// The challenge stars of the map, one per absolute level, from the active player's challenge states.
class MapLevelStars {
public:
    MapLevelStars();

    // One "star" item of the map's layer file.
    void Load(const TiXmlElement& item);
    // Reads the challenge states again; a challenge that went from open to done starts its star.
    void Refresh();
    // Shows the stars of done challenges at once; reads the states again for another player.
    void Reset();
    void SetHighlight(int index) { _highlight = index; }
    void Update(float dt);
    void Draw();

    const std::vector<LevelStar>& Stars() const { return _stars; }
    LevelStar& Star(std::size_t index) { return _stars.at(index); }
    // The player whose states the last Reset of any map read; empty at the start (tests put it back).
    static std::string& RememberedPlayer();

private:
    void DrawStar(const LevelStar& star) const;
    void DrawEffects(LevelStar& star);

    std::vector<int> _previous;
    std::vector<int> _current;
    std::vector<LevelStar> _stars;
    bool _reload = true;
    int _highlight = -1;
};

} // namespace Map
