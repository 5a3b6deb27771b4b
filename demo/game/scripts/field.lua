-- The field screen of the demo: the level the profile names on a board of its own.
-- The player's stage and level select it (or the bonus level, when one is played); "RunStart" loads,
-- fills and starts it.
-- Where the level was started from: "map", "bonus" or nothing (the level goes back to what lies below).
local startedFrom = nil

-- The background of the stage being played: each country its own, the bonus levels the first; stages
-- past the demo's three countries (a journey at its end) the last.
local stageBackgrounds = 3

-- England's background (the third) brings the distant army on the march; the background swells and fades
-- its sound.
local armyStage = 3

local function ShowStageBackground(from)
    local shown = 1
    if from ~= "bonus" then
        shown = math.max(1, math.min(gameInfo:getStage(), stageBackgrounds))
    end
    local layer = GUI:getLayer("Field")
    for stage = 1, stageBackgrounds do
        layer:getWidget("0_AStageLayer_" .. stage .. "_bg"):setVisible(stage == shown)
    end
    if shown == armyStage then
        Sound:FadeInTrack("armyEngland", 2, true)
    end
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

-- The level screen's overlay of a stage's end.
local function FieldEffects()
    return GUI:getLayer("Field"):getWidget("zz_Effects")
end

-- The bonus level being played (from 0), for its look and for playing it again.
local bonusLevelPlayed = 0

-- "bonusLevel" is the bonus level's number (from 0) when one is started.
function OpenField(from, bonusLevel)
    startedFrom = from
    bonusLevelPlayed = bonusLevel or bonusLevelPlayed
    UploadResourceGroup("GameField")
    UploadLevelArtefact(from)
    ShowStageBackground(from)
    FieldEffects():setVisible(false)
    local field = GUI:getLayer("Field"):getWidget("Field")
    Screen:pushLayer(GUI:getLayer("Field"))
    field:AcceptMessage(Message("Reset"))
    if from == "bonus" then
        -- A bonus level starts at once, in the look of a country of its own: the first five in those of the
        -- countries the journey does not reach (China to Africa), the sixth in the Wild West's.
        local look = (bonusLevelPlayed + 3) % 8
        field:AcceptMessage(Message("InitBonusLevel", look))
        field:AcceptMessage(Message("Start"))
        field:AcceptMessage(Message("SetActive", "", 1))
    else
        field:AcceptMessage(Message("RunStart"))
    end
end

-- The field stops, and the given number of layers (the field and what lies over it) leave the screen.
local function LeaveField(layers)
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("StopDemo"))
    Sound:FadeOutTrack("armyEngland", 1)
    for i = 1, layers do
        Screen:popLayer()
    end
end

-- The level is left, back to the map or the bonus levels it was started from (on the map, with the country
-- started again when asked).
function CloseField(layers, restartCountry)
    LeaveField(layers)
    -- The end of a level fades every track out; the menu's music comes back with the screen below.
    Sound:FadeInTrack("menu", 2, true)
    local from = startedFrom
    startedFrom = nil
    if from == "map" then
        ReturnToMap(restartCountry)
    elseif from == "bonus" then
        ReturnToBonusLevels()
    end
end

-- The stage's last level is won: the result page leaves and the field gathers the stage's artefact from
-- its pieces under a darkening overlay, then the artifact screen takes the field's place and shows the new
-- stone of the ring (after the last bonus level, the calendar flies instead).
local collectingArtefact = false

function CollectArtefact()
    collectingArtefact = true
    Screen:popLayer()
    FieldEffects():setVisible(true)
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("StartCollectArtefact"))
end

function IsCollectingArtefact()
    return collectingArtefact
end

-- The artifact screen that ended a stage is left: the field it replaced stops, and the journey goes on
-- from the map. False when no stage was ending.
function FinishStageEnd()
    if not collectingArtefact then
        return false
    end
    collectingArtefact = false
    CloseField(0)
    return true
end

-- The end of the bonus levels took the field off the screen: it stops, and the calendar leads to the map.
function StageEndLeftField()
    collectingArtefact = false
    startedFrom = nil
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("StopDemo"))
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
    if collectingArtefact then
        return
    end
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
