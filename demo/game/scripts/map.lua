-- The demo's world map: the map's parts at the player's progress, the new-achievement counter, and a
-- country's video played from its button through the video widget.
local countryVideos = {
    WildWestVideo = {path = "Movies/WildWest/WildWest_Video.ogv", button = "40;230"},
    ItalyVideo = {path = "Movies/Italy/Italy_Video.ogv", button = "600;250"},
}

function OpenMap()
    local layer = GUI:getLayer("Map")
    layer:getWidget("Map"):AcceptMessage(Message("prepareMap"))
    local counter = layer:getWidget("z_NewAch")
    counter:AcceptMessage(Message("SetCount", 0))
    counter:AcceptMessage(Message("SetAlphaTexture", 255))
    counter:AcceptMessage(Message("SetAlphaString", 255))
    counter:AcceptMessage(Message("ShowEffect"))
    Screen:pushLayer(layer)
end

function MapHandler(message)
    local video = countryVideos[message:getPublisher()]
    if video then
        local movie = GUI:getLayer("Map"):getWidget("zz_Video")
        movie:AcceptMessage(Message("Init", 0))
        movie:AcceptMessage(Message("SetPath", video.path))
        movie:AcceptMessage(Message("SetButtonPosition", video.button))
        movie:AcceptMessage(Message("PlayWithEffect", "1;1"))
    elseif message:is("skip", "zz_Video") then
        GUI:getLayer("Map"):getWidget("zz_Video"):AcceptMessage(Message("Minimize"))
    elseif message:is("z_Back", "press") or message:is("Escape") then
        Screen:popLayer()
    end
end
