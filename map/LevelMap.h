#pragma once

#include "foundation/GamePoint.h"
#include "widgets/WidgetTexture.h"

#include <map>
#include <memory>
#include <string>

class EffectList;
class RectangleTexture;
class TiXmlElement;

namespace Map {

// Where a country's name would stand on the map ("LevelMap.xml"); kept with the tickets, drawn by nobody.
struct CountryLayout {
    int align = 0;
    float angle = 0.0f;
    float scale = 1.0f;
    int x_t = 0;
    int y_t = 0;
};

// The ticket of a country on the map: hidden, unfolding from its hole with a wobble and a flash, or shown.
struct CountryTicket {
    CountryTicket();
    // Starts the unfolding with a new burst at the hole.
    void Appear();
    void Update(float dt);
    void Draw() const;

    GUI::WidgetTexture texture;
    int state = 0; // 0 hidden, 1 appearing, 2 shown
    GamePoint position{0, 0};
    GamePoint hole{0, 0};
    std::string name;
    CountryLayout layout;
    float appearTime = 0.0f;
    float fade = 0.0f;
    float flash = 0.0f;
    float widthFactor = 1.0f;
    float tilt = 0.0f;
    std::shared_ptr<EffectList> effects;
    std::string effectName;
    std::string soundId;
};

// The countries of "LevelMap.xml" and their tickets on the map, in country order.
class LevelMap {
public:
    // Reads the country layouts of "LevelMap.xml" from the working folder.
    LevelMap();
    explicit LevelMap(const std::string& file);

    // One "ticket" item of the map's layer file.
    void LoadTicket(const TiXmlElement& item);
    // Shows the tickets of the countries reached; with announce, the newest country's ticket unfolds.
    void UpdateTickets(int maxStage, int maxLevel, bool announce);
    // Country number 1..8 (clamped): its ticket unfolds again.
    void RevealTicket(int countryNumber);
    void HideTickets();
    void Update(float dt);
    void Draw();

    // The ticket of a country index, created on demand.
    CountryTicket& Ticket(int index) { return _tickets[index]; }
    const std::map<int, CountryTicket>& Tickets() const { return _tickets; }
    const std::map<int, CountryLayout>& Layouts() const { return _layouts; }

private:
    std::map<int, CountryLayout> _layouts;
    std::map<int, CountryTicket> _tickets;
};

} // namespace Map
