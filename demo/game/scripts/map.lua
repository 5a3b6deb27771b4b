-- The demo's world map: the map screen at the player's progress, a level started from it, the way back
-- to it when the level ends, the bonus levels behind their button, and a country's video played from its
-- button through the video widget, closed by the final scene. A country's last level won brings, after its
-- artefact is gathered, the story page of the next country; the last country's brings its video and the
-- scene that ends the journey, after which a new journey begins.
local countryVideos = {
    WildWestVideo = {path = "Movies/America/America_Video.ogv", button = "40;230", country = 0},
    ItalyVideo = {path = "Movies/Italy/Italy_Video.ogv", button = "470;230", country = 1},
    EnglandVideo = {path = "Movies/England/England_Video.ogv", button = "720;150", country = 2},
}

-- The demo's journey ends with its third country, whose artefact is the tablet of the final scene.
local lastCountry = 3
local lastLevel = 3

-- The highest stage the player had reached when the level on the field started, and whether it was
-- played as a challenge.
local maxStageAtStart = nil
local challengeAtStart = false

local BeginNewJourney

local function MapWidget()
    return GUI:getLayer("Map"):getWidget("Map")
end

local function SendToMap(name, value)
    if value == nil then
        MapWidget():AcceptMessage(Message(name))
    else
        MapWidget():AcceptMessage(Message(name, value))
    end
end

function OpenMap()
    -- The demo has no profile screen: the first visit makes the player's profile, so that the progress
    -- is saved with it.
    if gameInfo:NoPlayers() then
        gameInfo:AddNewPlayer("Player")
        gameInfo:setActivePlayer("Player")
    end
    local layer = GUI:getLayer("Map")
    SendToMap("InitAboutText")
    SendToMap("InitFlagPos")
    SendToMap("isNewAchFromMenu")
    Screen:pushLayer(layer)
    SendToMap("ShowArtefactTip")
    -- A journey that ended while the game was closed begins anew now.
    BeginNewJourney()
end

-- The map is left for another screen: the counter of new achievements stops blinking, they have been seen.
local function LeaveMap()
    SendToMap("HideArtefactTip")
    SendToMap("CleanBoolNewAch")
end

-- The level the player selected on the map (the map wrote it into the profile) starts on the field, as
-- its challenge (challenge 1) or as a plain game (0).
local function PlayLevel(challenge)
    maxStageAtStart = gameInfo:getMaxStage()
    challengeAtStart = challenge == 1
    SendToMap("HideArtefactTip")
    SendToMap("audioFocus", 0)
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("ChallengeMode", challenge))
    OpenField("map")
end

-- A country's video grows from its button, which waits hidden until the video is over; "scene" is the
-- closing scene's parameter (the country, whose artefact flies apart and whose subtitles run).
local function PlayCountryVideo(video, scene)
    SendToMap("HideArtefactTip")
    MapWidget():AcceptMessage(Message("HideButton", tostring(video.country + 1)))
    local movie = GUI:getLayer("video"):getWidget("Movie")
    movie:AcceptMessage(Message("Init", scene))
    movie:AcceptMessage(Message("SetPath", video.path))
    movie:AcceptMessage(Message("SetButtonPosition", video.button))
    Screen:pushLayer(GUI:getLayer("video"))
    Screen:pushLayer(GUI:getLayer("zlastMultScene"))
    movie:AcceptMessage(Message("PlayWithEffect", "1;1"))
end

-- After a won level: the country it finished, or nil when the level opened no new country.
local function CountryFinished()
    local before = maxStageAtStart
    maxStageAtStart = nil
    if before and gameInfo:getMaxStage() > before then
        return before
    end
    return nil
end

local function ChallengePanel()
    return GUI:getLayer("TakeChallenge"):getWidget("ChallengePanel")
end

-- A completed level was picked: the choice between its challenge (once challenges are open for it) and a
-- replay opens over the map.
local function OpenChallengeChoice(message)
    local layer = GUI:getLayer("TakeChallenge")
    Screen:pushLayer(layer)
    layer:getWidget("z_Take"):AcceptMessage(Message("Active", CheckChallenge() and 1 or 0))
    ChallengePanel():AcceptMessage(message)
    SendToMap("modeWindowOpened")
end

local function LeaveChallengeChoice()
    ChallengePanel():AcceptMessage(Message("Close"))
    SendToMap("modeWindowClosed")
end

function TakeChallengeHandler(message)
    if message:is("z_Take", "press") then
        LeaveChallengeChoice()
        Screen:popLayer()
        PlayLevel(1)
    elseif message:is("z_Replay", "press") then
        LeaveChallengeChoice()
        Screen:popLayer()
        PlayLevel(0)
    elseif message:is("z_Cancel", "press") or message:is("Escape") then
        LeaveChallengeChoice()
    elseif message:is("PopLayer") then
        -- The panel has closed.
        Screen:popLayer()
    end
end

-- The map shows the progress a level brought: the achievement of a country done, the tickets, the flag
-- walking to the level now to be played, the artefact tip and, once the player is far enough, the fall of
-- the bonus levels' lock (the button itself refuses it before then, and it falls only once; the collector's
-- edition's map calls for it itself, when the flag has arrived). The map is on top, so that what it asks
-- for on the way (the challenge tutorial's windows) reaches this script.
local function ShowProgress()
    SendToMap("NeedUpdateTickets")
    SendToMap("EnableFlagMover")
    SendToMap("MoveFlag")
    SendToMap("ShowArtefactTip")
    if not gameInfo:getCE() then
        GUI:getLayer("Map"):getWidget("z_Bonus"):AcceptMessage(Message("lockAnim"))
    end
end

-- A finished country's story came over the map before its progress was shown.
local progressWaiting = false

-- The journey's last country is done: as the game's end does after its last country, the player's next
-- journey starts from the first country (the progress is wiped when it begins, on the map), and it is the
-- next play-through (from the third on, the bonuses are seen flying back to the levels).
local function EndJourney()
    gameInfo:setStage(1)
    gameInfo:setWin(true)
    if gameInfo:getCycle() == 1 then
        gameInfo:SetCongratulation(true)
    end
    gameInfo:setCycle(gameInfo:getCycle() + 1)
    gameInfo:SaveGameState()
end

-- Back from a level (or from the restart of a country): the progress is kept and the flag walks on. A
-- country finished first shows its story page; the last country its video and the journey's end.
function ReturnToMap(restartCountry)
    gameInfo:SaveGameState()
    if challengeAtStart then
        -- A challenge won shows on its country's ticket, and may complete a country's achievement.
        challengeAtStart = false
        SendToMap("InitAboutText")
        SendToMap("CheckChallengeAch")
    else
        SendToMap("InitAboutText", "noTickets")
    end
    if restartCountry then
        -- The flag walks back over the country to its first level while the country's progress goes.
        SendToMap("DestroyCountryProgress")
        gameInfo:SaveGameState()
        return
    end
    local country = CountryFinished()
    if country == nil then
        ShowProgress()
        return
    end
    -- The stage's end: the challenge hint goes, the tickets and route points show the new country.
    SendToMap("PauseLightPath")
    if country >= lastCountry then
        EndJourney()
        PlayCountryVideo(countryVideos.EnglandVideo, countryVideos.EnglandVideo.country)
    else
        -- The story page of the country the player goes on to; the flag walks there afterwards.
        progressWaiting = true
        OpenStory(country, "map", country)
    end
end

-- The map is on top again after what came over it.
function MapShownAgain()
    if progressWaiting then
        progressWaiting = false
        ShowProgress()
    end
end

-- A new journey begins where the last one ended: a window tells the player, then every point of the
-- map bursts as the progress goes, and the bonuses taken on the levels fly back to them.
BeginNewJourney = function()
    if not gameInfo:getWin() then
        return
    end
    -- A non-zero count asks for the window first.
    SendToMap("countingBonuses", 1)
end

local function NewJourneyBegins()
    SendToMap("Kestrune")
    SendToMap("countingBonuses", 0)
    gameInfo:SaveGameState()
    SendToMap("InitFlagPos")
end

-- The windows the map asks for by message, by the layer that shows each.
local mapWindows = {
    ChallengeTutorial = "ChallengeTutorial",
    ChallengeTutorialLast = "ChallengeTutorialLast",
    ShowModalWindow = "NewJourney",
}

-- A video is over (played out, or folded back): its button comes back with those of the countries
-- reached, and the journey's end goes on.
local function VideoOver()
    SendToMap("RenewStates")
    SendToMap("audioFocus", 1)
    BeginNewJourney()
end

-- The video is skipped (the caption over it, or Escape): it folds back into its button, its layer on
-- top until then; the map takes the audio focus back, as the scene gives it when it ends.
local function SkipVideo()
    Screen:popLayer()
    SendToMap("audioFocus", 1)
    GUI:getLayer("video"):getWidget("Movie"):AcceptMessage(Message("Minimize"))
end

-- Another screen was on top when the map asked for a window in the same frame (the video's layers, or
-- the menu whose Map button opened the map and drains the rest of that frame's messages): it is the map's.
function ForMap(message)
    if mapWindows[message:getPublisher()] then
        MapHandler(message)
        return true
    end
    return false
end

function LastSceneHandler(message)
    if ForMap(message) then
        return
    elseif message:is("SkipVideo", "press") or message:is("Escape") then
        SkipVideo()
    elseif message:is("VideoWidgetStopped") then
        -- The scene ended and folded the video back: both layers leave.
        Screen:popLayer()
        Screen:popLayer()
        VideoOver()
    end
end

function VideoHandler(message)
    if ForMap(message) then
        return
    elseif message:is("VideoWidgetStopped") then
        Screen:popLayer()
        VideoOver()
    end
end

-- The layer of the map's window on show (a tutorial's or the new journey's), if any.
local windowLayer = nil

-- The map's windows. The map asks for them; they fade in (the challenge tutorial's ending where the map
-- has placed it), after which the screen takes input again.
local function OpenMapWindow(layerName)
    windowLayer = layerName
    local layer = GUI:getLayer(layerName)
    local window = layer:getWidget(layerName)
    window:setColor(Color(255, 255, 255, 0))
    Screen:pushLayer(layer)
    local v = VariableSet()
    v:setWidget("Widget", window)
    v:setColor("To", Color(255, 255, 255, 255))
    v:setString("EndHandler", "MapWindowShown")
    kernel:addController(controlFactory:Create("Fader", v))
end

function MapWindowShown()
    -- A fade leaves the input to a change of screen: the window's layer comes back on top.
    if windowLayer then
        Screen:popLayer()
        Screen:pushLayer(GUI:getLayer(windowLayer))
    end
end

function MapWindowHandler(message)
    if not (message:is("MessageBoxBtn2", "press") or message:is("Escape")) then
        return
    end
    Screen:popLayer()
    local closed = windowLayer
    windowLayer = nil
    if closed == "ChallengeTutorial" then
        -- The hint shows the way to the first level's challenge.
        SendToMap("ModalTutClosed")
    elseif closed == "NewJourney" then
        NewJourneyBegins()
    end
    SendToMap("allowMouseProcessed")
end

-- The map holds its points and video buttons after the first won challenge until the player has read
-- what it was about; the collector's edition then tells of the bonus levels' idols.
local function ShowChallengeTutorialEnding()
    local layer = GUI:getLayer("ChallengeTutorialEnding")
    layer:getWidget("ChallengeTutorialEnding"):setColor(Color(255, 255, 255, 255))
    Screen:pushLayer(layer)
end

function ChallengeTutorialEndingHandler(message)
    -- Its OK asks the collector's edition's map for the last window in the same frame.
    if ForMap(message) then
        return
    end
    if message:is("MessageBoxBtn2", "press") or message:is("Escape") then
        Screen:popLayer()
        SendToMap("ChallengeTutHideArrow")
        SendToMap("allowMouseProcessed")
        if gameInfo:getCE() then
            SendToMap("initChallengeTutLast")
        end
    end
end

function MapHandler(message)
    local video = countryVideos[message:getPublisher()]
    local window = mapWindows[message:getPublisher()]
    if video then
        PlayCountryVideo(video, video.country)
    elseif window then
        OpenMapWindow(window)
    elseif message:is("ChallengeTutorialEnding") then
        ShowChallengeTutorialEnding()
    elseif message:is("startDoneLvl") then
        OpenChallengeChoice(message)
    elseif message:is("lockAnim") then
        -- The collector's edition's map asks for the lock once the flag has moved.
        GUI:getLayer("Map"):getWidget("z_Bonus"):AcceptMessage(message)
    elseif message:is("z_Play", "press") then
        -- Play starts the level the flag stands on: on the first journey the furthest level reached, also
        -- when a done level was picked since (for its challenge or a replay).
        if gameInfo:getCycle() == 1 then
            gameInfo:setStage(gameInfo:getMaxStage())
            gameInfo:setLevel(gameInfo:getMaxLevel())
        end
        -- Past the last country there are no levels: Play takes the journey's last level again.
        if gameInfo:getStage() > lastCountry then
            gameInfo:setStage(lastCountry)
            gameInfo:setLevel(lastLevel)
        end
        PlayLevel(0)
    elseif message:is("z_Artefacts", "press") then
        LeaveMap()
        OpenArtefacts()
    elseif message:is("z_Bonus", "press") then
        -- The hint about the bonus levels has done its work.
        SendToMap("interruptHints")
        LeaveMap()
        OpenBonusLevels()
    elseif message:is("z_Back", "press") or message:is("Escape") then
        LeaveMap()
        Screen:popLayer()
        ReturnToMenu()
    end
end
