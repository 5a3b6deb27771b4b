/*
 * Holds the level points of each country's route. The constructor sizes each country from
 * kCountryLevels, Load places textures from layer items, and SetProgress marks which points the
 * player has reached. Draw paints the reached points, with a pulsing highlight on one of them.
 * Points of levels whose challenge is done are left out.
 */
#include "map/MapRoutePoints.h"

#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Map {

MapRoutePoints::MapRoutePoints()
{
    for (int i = 0; i < kCountryCount; ++i) {
        RouteCountry& country = _countries[i];
        country.pointCount = kCountryLevels[i];
        country.points.resize(std::size_t(country.pointCount));
        country.country = i;
    }
}

void MapRoutePoints::Load(const TiXmlElement& item)
{
    const TiXmlElement* attributes = item.FirstChildElement("attributes");
    const std::string name = ItemString(attributes, "country");
    // Unknown country names and out-of-range 1-based "lvl" values are logged and ignored.
    const int index = CountryIndex(name);
    if (index < 0) {
        LogError("Map route point: no country \"" + name + "\"");
        return;
    }
    const int number = ItemInt(attributes, "lvl");
    RouteCountry& country = _countries[index];
    if (number < 1 || number > country.pointCount) {
        LogError("Map route point " + std::to_string(number) + " of " + name + " is outside 1.." +
                 std::to_string(country.pointCount));
        return;
    }
    RoutePoint& point = country.points[std::size_t(number - 1)];
    point.texture = ItemTexture(&item);
    const GamePoint at = ItemPoint(item, "pos");
    point.x = at.x;
    point.y = at.y;
}

void MapRoutePoints::SetProgress(int maxStage, int maxLevel)
{
    int s = maxStage, l = maxLevel;
    // From cycle 2 on, every country counts as fully reached, with 12 as the level.
    if (ActivePlayer().cycle >= 2) {
        s = kCountryCount;
        l = 12;
    }
    // An out-of-range stage is logged and clamped rather than rejected.
    if (s < 1 || s > kCountryCount) {
        LogError("Map route points: progress stage " + std::to_string(s) + " is outside 1..8");
        s = std::clamp(s, 1, kCountryCount);
    }
    for (auto& [index, country] : _countries) {
        if (index == s - 1 && l > country.pointCount)
            LogError("Map route points: progress level " + std::to_string(l) + " is beyond the " +
                     std::to_string(country.pointCount) + " points of " + CountryName(index));
        // Countries before the stage show all their points, the stage's own country its first l,
        // and later ones none; e.g. stage 3, level 4 shows all of countries 0 and 1 and points 1
        // to 4 of country 2.
        const int shown = index < s - 1 ? country.pointCount : index == s - 1 ? std::clamp(l, 0, country.pointCount) : 0;
        for (int j = 0; j < country.pointCount; ++j)
            country.points[std::size_t(j)].state = j < shown ? 2 : 0;
    }
}

void MapRoutePoints::SetHighlight(int country, int level)
{
    _highlightCountry = country;
    _highlightLevel = level;
}

GamePoint MapRoutePoints::PointCentre(int country, int level) const
{
    const auto found = _countries.find(country);
    if (found == _countries.end() || level <= 0 || level > found->second.pointCount)
        return GamePoint{0, 0};
    const RoutePoint& point = found->second.points[std::size_t(level - 1)];
    // A point without a texture yields its top-left corner; an unknown country or level yields (0,
    // 0).
    const int w = point.texture ? point.texture->GetWidth() : 0;
    const int h = point.texture ? point.texture->GetHeight() : 0;
    return GamePoint{w / 2 + point.x, h / 2 + point.y};
}

void MapRoutePoints::Update(float dt)
{
    // The phase grows 5 radians per second, a pulse period of about 1.26 s.
    for (auto& entry : _countries)
        entry.second.glowPhase += 5.0f * dt;
}

void MapRoutePoints::Draw()
{
    PlayerInfo& player = ActivePlayer();
    for (auto& [index, country] : _countries) {
        const int highlighted = index == _highlightCountry ? _highlightLevel : -1;
        for (int j = 0; j < country.pointCount; ++j) {
            const RoutePoint& point = country.points[std::size_t(j)];
            // Challenge numbers are 1-based, hence index + 1 and j + 1.
            if (g_GameInfo.getChallengeState(player, index + 1, j + 1) == 2)
                continue;
            if (point.state == 2)
                DrawPicture(point.texture, point.x, point.y);
            // The highlight needs a reached point (state not 0) and pulses additively between
            // alpha 0 and 100.
            if (j == highlighted && point.state != 0) {
                SetAdditive(true);
                SetWhiteAlpha(int((std::sin(country.glowPhase) * 0.5f + 0.5f) * 100.0f));
                DrawPicture(point.texture, point.x, point.y);
                ResetColor();
                SetAdditive(false);
            }
        }
    }
}

} // namespace Map
