-- The demo's bonus levels: opened from the map's bonus button, a level item starts its bonus level on the
-- field, and the end of it brings the idols back with the next level open.
local function Idols()
    return GUI:getLayer("BonusLevels"):getWidget("BonusLevels")
end

function OpenBonusLevels()
    Screen:pushLayer(GUI:getLayer("BonusLevels"))
    Idols():AcceptMessage(Message("Init"))
    Idols():AcceptMessage(Message("CheckCondition"))
end

-- Back from a bonus level: the list follows the levels done.
function ReturnToBonusLevels()
    gameInfo:SetPlayBonusLevel(false)
    gameInfo:SaveGameState()
    Idols():AcceptMessage(Message("Init"))
    Idols():AcceptMessage(Message("UnlockNext"))
    Idols():AcceptMessage(Message("CheckCondition"))
end

function BonusLevelsHandler(message)
    if message:is("StartBL") then
        gameInfo:SetPlayBonusLevel(true)
        OpenField("bonus")
    elseif message:is("Left", "press") then
        Idols():AcceptMessage(Message("PrevScreen"))
    elseif message:is("Right", "press") then
        Idols():AcceptMessage(Message("NextScreen"))
    elseif message:is("MessageBoxBtn2", "press") then
        Idols():AcceptMessage(message)
    elseif message:is("Exit", "press") or message:is("Escape") then
        Screen:popLayer()
    end
end
