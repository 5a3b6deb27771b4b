-- The end of a level. The statistics fill in once their page has opened; a click on the page shows them
-- at once. "Menu" (or Escape, or "Ok") leaves the result and the field for the map.
local tipCount = 6

local function Statistics()
    return GUI:getLayer("Statistics"):getWidget("GameStatistics")
end

function EndLevelHandler(message)
    if message:is("Opened") then
        local statistics = Statistics()
        statistics:AcceptMessage(Message("SetVisible", 1))
        statistics:AcceptMessage(Message("Start"))
        -- The next won level shows the next tip.
        gameInfo:setWiseTipNumber((gameInfo:getWiseTipNumber() + 1) % tipCount)
    elseif message:is("Statistics", "press") then
        Statistics():AcceptMessage(Message("Finish"))
    elseif message:is("Menu", "press") or message:is("Ok", "press") or message:is("Escape") then
        CloseField(2)
    end
end
