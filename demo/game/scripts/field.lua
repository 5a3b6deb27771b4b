-- The field screen of the demo: the level the profile names on a board of its own.
-- The player's stage and level select it (or the bonus level, when one is played); "RunStart" loads,
-- fills and starts it.
-- Where the level was started from: "map", "bonus" or nothing (the level goes back to what lies below).
local startedFrom = nil

-- The background of the stage being played: the first for the first stage and the bonus levels, the
-- second from the second stage on.
local function ShowStageBackground(from)
    local second = from ~= "bonus" and gameInfo:getStage() >= 2
    local layer = GUI:getLayer("Field")
    layer:getWidget("0_StageLayer_1_bg"):setVisible(not second)
    layer:getWidget("0_StageLayer_2_bg"):setVisible(second)
end

-- The pieces of the level's artefact, drawn on the board and in the slot: the stage's own, or the
-- calendar's (the ninth artefact) on a bonus level.
local function UploadLevelArtefact(from)
    if from == "bonus" then
        UploadArtefactElements(8)
    else
        UploadArtefactElements(gameInfo:getStage() - 1)
    end
end

function OpenField(from)
    startedFrom = from
    UploadResourceGroup("GameField")
    UploadLevelArtefact(from)
    ShowStageBackground(from)
    local field = GUI:getLayer("Field"):getWidget("Field")
    Screen:pushLayer(GUI:getLayer("Field"))
    field:AcceptMessage(Message("Reset"))
    if from == "bonus" then
        -- A bonus level starts at once, in the first country's look.
        field:AcceptMessage(Message("InitBonusLevel", 0))
        field:AcceptMessage(Message("Start"))
        field:AcceptMessage(Message("SetActive", "", 1))
    else
        field:AcceptMessage(Message("RunStart"))
    end
end

-- The field stops, and the given number of layers (the field and what lies over it) leave the screen.
local function LeaveField(layers)
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("StopDemo"))
    for i = 1, layers do
        Screen:popLayer()
    end
end

-- The level is left, back to the map or the bonus levels it was started from.
function CloseField(layers)
    LeaveField(layers)
    -- The end of a level fades every track out; the menu's music comes back with the screen below.
    Sound:FadeInTrack("menu", 2, true)
    local from = startedFrom
    startedFrom = nil
    if from == "map" then
        ReturnToMap()
    elseif from == "bonus" then
        ReturnToBonusLevels()
    end
end

-- The level is played again from its start, as it was started (from the map, as its challenge or not, or
-- from the bonus levels): the field and the given number of layers over it leave, and it opens anew.
function RestartField(layers)
    LeaveField(layers)
    gameInfo:SaveGameState()
    OpenField(startedFrom)
end

-- Escape asks whether to leave the level; "Help" opens the help screen. The tutorial window's button
-- belongs to the field.
function FieldHandler(message)
    if message:is("Escape") then
        AskToLeaveLevel()
    elseif message:is("z_FieldHelp", "press") then
        OpenHelp()
    elseif message:is("MessageBoxBtn2") then
        GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(message)
    end
end

-- The tutorial window's check box has switched the hints on or off; the player's record holds the answer.
function SetShowHints()
end

-- A stray Escape must not throw a level away: the field waits paused while the player answers.
function AskToLeaveLevel()
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("Pause"))
    Screen:pushLayer(GUI:getLayer("LeaveLevel"))
end

function LeaveLevelHandler(message)
    local leave = message:is("Leave", "press")
    if leave or message:is("Stay", "press") or message:is("Escape") then
        Screen:popLayer()
        GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("Continue"))
        if leave then
            CloseField(1)
        end
    end
end
