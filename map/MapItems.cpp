/*
 * Holds every part of the world map built from the layer file's items and drives them together.
 * Load walks the `item` children and hands each one to a decoration element, a border piece or the
 * part whose type it names; items without `attributes` are skipped. ShowProgress pushes the active
 * player's stage and level into the parts, Update advances them in a fixed order, and the Draw
 * methods split drawing into layers that the caller orders.
 */
#include "map/MapItems.h"

#include "gui/EffectList.h"
#include "map/MapCommon.h"
#include "profile/PlayerInfo.h"

#include <tinyxml.h>

#include <string>

namespace Map {

// Clock and compass sit at fixed screen points; the two hints get their text ids, durations, arrow
// angles and offsets here, not from the file.
MapItems::MapItems()
    : _clock(208, 185),
      _compass(576, 428),
      _challengeHint(GamePoint{298, 185}, GamePoint{300, 85}, 0, "ChallengeTutorial1", 7.0f, GamePoint{0, 0}),
      _bonusLevelsHint(GamePoint{350, 505}, GamePoint{127, 545}, 225, "bonusLvlsHint", 20.0f, GamePoint{10, -10}),
      _burstEffects(EffectList::Create()),
      _bigBonusTexture(TextureById("#BIG_BONUS")),
      _bonusRestoring(_burstEffects, _bigBonusTexture.get())
{
}

MapItems::~MapItems() = default;

void MapItems::Load(const TiXmlElement& items)
{
    for (const TiXmlElement* item = items.FirstChildElement("item"); item; item = item->NextSiblingElement("item"))
        LoadItem(*item);
}

void MapItems::LoadItem(const TiXmlElement& item)
{
    const TiXmlElement* attributes = item.FirstChildElement("attributes");
    if (!attributes)
        return;
    const char* typeText = attributes->Attribute("type");
    const std::string type = typeText ? typeText : "";
    // Decoration types are tried first; only when CreateElement returns null does the type choose
    // a part, and unknown types are ignored.
    if (auto element = CreateElement(item, *attributes)) {
        _elements.push_back(std::move(element));
    } else if (type == "border") {
        const GamePoint at = ItemPoint(item, "pos");
        _borders.push_back(BorderPiece{ItemTexture(&item), at.x, at.y});
    } else if (type == "clockwork") {
        _clock.Load(item, *attributes);
    } else if (type == "compass") {
        _compass.Load(item);
    } else if (type == "ticket") {
        _levelMap.LoadTicket(item);
    } else if (type == "routepoint") {
        _routePoints.Load(item);
    } else if (type == "videobutton" || type == "videobtnHint") {
        _videoButtons.Load(item);
    } else if (type == "star") {
        _levelStars.Load(item);
    } else if (type == "challengeTicket") {
        _challengeTickets.Load(item);
    }
}

void MapItems::ShowProgress()
{
    const PlayerInfo& player = ActivePlayer();
    // Tickets announce only on a fresh profile: first cycle, first stage, first level.
    const bool announce = player.cycle == 1 && player.maxStage == 1 && player.maxLevel == 1;
    // Mode 1 is requested, but SetMode keeps the compass at rest until the player is past level 1.
    _compass.SetMode(1);
    _levelMap.UpdateTickets(player.maxStage, player.maxLevel, announce);
    _videoButtons.Renew(player.maxStage);
    _challengeTickets.Refresh();
    _routePoints.SetProgress(player.maxStage, player.maxLevel);
    _levelStars.Reset();
}

void MapItems::Update(float dt, bool audioFocus, const GamePoint& mouse)
{
    _videoButtons.Update(dt);
    // The light clock advances before the elements update, so lights and shadows read this frame's
    // time.
    AdvanceMapLightTime(dt);
    // The clock's sound follows the audio focus on every frame.
    _clock.SetSoundOn(audioFocus);
    _routePoints.Update(dt);
    _clock.Tick(dt);
    _compass.Update(dt, mouse);
    _challengeTickets.Update(dt);
    _levelMap.Update(dt);
    _lightPath.Update(dt);
    _levelStars.Update(dt);
    _challengeHint.Update(dt);
    _bonusLevelsHint.Update(dt);
    _bonusRestoring.Update(dt);
    for (const auto& element : _elements)
        element->Update(dt);
}

void MapItems::DrawElements(bool lights)
{
    // With false this draws every non-light element, and with true only the lights.
    for (const auto& element : _elements)
        if ((element->GetType() == "light") == lights)
            element->Draw();
}

bool MapItems::ElementsCoverScreen() const
{
    // Light elements never count as covering the screen.
    for (const auto& element : _elements)
        if (element->GetType() != "light" && element->CoversScreen())
            return true;
    return false;
}

void MapItems::DrawParts()
{
    _clock.Draw();
    _compass.Draw();
    _videoButtons.Draw();
    _routePoints.Draw();
    _challengeTickets.Draw();
    _levelMap.Draw();
    _levelStars.Draw();
    _lightPath.Draw();
}

void MapItems::DrawBorders()
{
    for (const BorderPiece& piece : _borders)
        DrawPicture(piece.texture, piece.x, piece.y);
}

void MapItems::DrawHints()
{
    _videoButtons.DrawTooltips();
    _challengeHint.Draw();
    _bonusLevelsHint.Draw();
}

void MapItems::DrawBursts()
{
    _burstEffects->DrawAll();
}

} // namespace Map
