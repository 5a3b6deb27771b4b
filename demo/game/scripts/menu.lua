-- Messages of the menu screen and its options.
local function Open(layerName)
    Screen:pushLayer(GUI:getLayer(layerName))
end

function MenuHandler(message)
    if StoryMenuHandler(message) then
        return
    end
    if message:is("Play", "press") then
        OpenMap()
    elseif message:is("Widgets", "press") then
        Open("Buttons")
    elseif message:is("Map", "press") then
        OpenMap()
    elseif message:is("Credits", "press") then
        OpenCredits()
    elseif message:is("Settings", "press") then
        Open("Options")
    elseif message:is("Exit", "press") or message:is("Escape") then
        CloseApplication()
    end
end

function OptionsHandler(message)
    if message:is("Fullscreen", "Change") then
        if message:getIntegerParam() == 1 then
            gameInfo:setFullscreen(true)
            SetFullscreenMode()
        else
            gameInfo:setFullscreen(false)
            SetWindowedMode()
        end
    elseif message:is("Close", "press") or message:is("Escape") then
        Screen:popLayer()
    end
end
