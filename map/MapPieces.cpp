/*
 * Wraps a MapItems as a full-screen widget: the constructor loads the element's "Items" and shows
 * the active player's progress, input goes only to the video buttons, and messages switch video
 * mode, audio focus and refresh parts. While a video is expanded, Update and Draw do nothing.
 */
#include "map/MapPieces.h"

#include "foundation/XmlReaders.h"
#include "gui/GuiHost.h"
#include "map/MapCommon.h"
#include "profile/PlayerInfo.h"

#include <tinyxml.h>

namespace Map {

MapPieces::MapPieces(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    SetRect(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
    if (const TiXmlElement* items = element.FirstChildElement("Items"))
        _items.Load(*items);
    _items.ShowProgress();
}

bool MapPieces::MouseDown(const GamePoint& point)
{
    _items._videoButtons.MouseDown(point);
    // Returns false whatever the buttons did with the press.
    return false;
}

void MapPieces::MouseUp(const GamePoint& point)
{
    _items._videoButtons.MouseUp(point);
}

void MapPieces::MouseMove(const GamePoint& point)
{
    _items._videoButtons.MouseMove(point);
}

void MapPieces::Update(float seconds)
{
    if (_videoExpanded)
        return;
    _items.Update(seconds, _audioFocus, Core::GetGuiHost().GetMousePoint());
}

void MapPieces::Draw()
{
    if (_videoExpanded)
        return;
    // Drawn back to front: each later call paints over the earlier ones, so the bursts end up on
    // top.
    _items.DrawElements(false);
    _items.DrawParts();
    _items.DrawElements(true);
    _items.DrawBorders();
    _items._bonusRestoring.Draw();
    _items.DrawHints();
    _items.DrawBursts();
}

void MapPieces::AcceptMessage(const Message& message)
{
    const PlayerInfo& player = ActivePlayer();
    if (message.is("videoExpanded")) {
        _videoExpanded = true;
        // The light run is ended here, so it does not pick up mid-route once the video collapses.
        _items._lightPath.Restart();
    } else if (message.is("videoCollapsed")) {
        _videoExpanded = false;
        _items._challengeTickets.Refresh();
    } else if (message.is("prepareMap")) {
        // The stars of challenges done since the last look spin in, as they do once the flag arrives.
        _items.ShowProgress();
        _items._levelStars.Refresh();
    } else if (message.is("RenewStates")) {
        _items._videoButtons.Renew(player.maxStage);
    } else if (message.is("HideButton")) {
        _audioFocus = false;
        // Hiding a button also drops audio focus until an "audioFocus" message sets it again.
        _items._videoButtons.HideButton(ParseInt(message.getData()));
    } else if (message.is("audioFocus")) {
        _audioFocus = message.getIntegerParam() != 0;
    }
}

} // namespace Map
