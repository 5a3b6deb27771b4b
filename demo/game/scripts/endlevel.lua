-- The end of a level. The statistics fill in once their page has opened; a click on the page shows them
-- at once. A lost level's screen says what lost it. "Menu" (or Escape, or "Ok") leaves the result and the
-- field for the map; after the last level of a stage it first has the field gather the stage's artefact.
-- "Play again" plays the lost level once more; "Restart country" starts a new country from its first level.
local tipCount = 6

local function Statistics()
    return GUI:getLayer("Statistics"):getWidget("GameStatistics")
end

-- The words of the lost level's screen for each reason the field gives: its title and the line below.
local lostTexts = {
    Time = {"#LevelLost", "#LevelLostAgain"},
    Bomb = {"#LevelLostBomb", "#LevelLostAgain"},
    ChallengeTime = {"#ChallengeLost", "#ChallengeLostTime"},
    ChallengeMoves = {"#ChallengeLost", "#ChallengeLostMoves"},
    Challenge = {"#ChallengeLost", "#ChallengeLostAgain"},
}

-- A player who loses on the way through a new country may start it again from its first level.
local function CanRestartCountry(reason)
    return (reason == "Time" or reason == "Bomb") and gameInfo:getStage() == gameInfo:getMaxStage() and
           gameInfo:getMaxLevel() >= 2
end

local function ShowLostReason(reason)
    local texts = lostTexts[reason] or lostTexts.Time
    local layer = GUI:getLayer("OutOfTime")
    layer:getWidget("Title"):AcceptMessage(Message("SetString", texts[1]))
    layer:getWidget("Reason"):AcceptMessage(Message("SetString", texts[2]))
    layer:getWidget("Restart"):setVisible(CanRestartCountry(reason))
end

function EndLevelHandler(message)
    if message:is("LevelLost") then
        gameInfo:WriteResultToHiScores()
        ShowLostReason(message:getData())
    elseif message:is("Opened") then
        -- The player's score as the level leaves it enters the hi-scores ("Best travellers" on the menu).
        gameInfo:WriteResultToHiScores()
        local statistics = Statistics()
        statistics:AcceptMessage(Message("SetVisible", 1))
        statistics:AcceptMessage(Message("Start"))
        -- The next won level shows the next tip.
        gameInfo:setWiseTipNumber((gameInfo:getWiseTipNumber() + 1) % tipCount)
    elseif message:is("Restart", "press") then
        CloseField(2, true)
    elseif message:is("Statistics", "press") then
        Statistics():AcceptMessage(Message("Finish"))
    elseif message:is("Menu", "press") or message:is("Ok", "press") or message:is("Escape") then
        if IsCollectingArtefact() then
            return
        end
        if gameInfo:getNeedCollectArtefact() then
            CollectArtefact()
        else
            CloseField(2)
        end
    elseif message:is("Again", "press") then
        RestartField(2)
    end
end
