-- The achievements screen: the list is filled with the player's achievements when it opens, and once the
-- player has seen them the new ones are new no more (the map's counter of new achievements goes out).
function OpenAchievements()
    local layer = GUI:getLayer("Achievements")
    layer:getWidget("ListAchievements"):AcceptMessage(Message("RefreshAchievements"))
    Screen:pushLayer(layer)
end

function AchievementsHandler(message)
    if message:is("Close", "press") or message:is("Escape") then
        SetAchNotNew()
        gameInfo:SaveGameState()
        Screen:popLayer()
    end
end
