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

-- Back from a bonus level: the level won is shown done and the next one new (its idol open); after a level
-- lost both are as they were. Then the idols that the stars won may wake.
function ReturnToBonusLevels()
    gameInfo:SetPlayBonusLevel(false)
    gameInfo:SaveGameState()
    Idols():AcceptMessage(Message("SetLevelNormal"))
    Idols():AcceptMessage(Message("UnlockNext"))
    Idols():AcceptMessage(Message("CheckCondition"))
end

-- The calendar of the bonus levels is gathered after the last of them: the field has made way for the
-- congratulation, over which the calendar flies (the game calls this once the page's layer is up).
function BonusLevelsCongratulation()
    gameInfo:SetPlayBonusLevel(false)
    gameInfo:SaveGameState()
    StageEndLeftField()
end

-- The congratulation's pages are read: the calendar fades out with the page and flies to the map.
function BonusCongratulationHandler(message)
    if message:is("Next", "press") then
        local layer = GUI:getLayer("CongratulationBonusLevels")
        layer:getWidget("Congratulation"):AcceptMessage(Message("Show", 0))
        layer:getWidget("z_EffectsWidget"):AcceptMessage(Message("CalendarFadeOut"))
    end
end

function BonusLevelsHandler(message)
    if message:is("StartBL") then
        gameInfo:SetPlayBonusLevel(true)
        OpenField("bonus", message:getIntegerParam())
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
