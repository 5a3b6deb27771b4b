-- The demo's world map: the map screen at the player's progress, a level started from it, the way back
-- to it when the level ends, the bonus levels behind their button, and a country's video played from its
-- button through the video widget, closed by the final scene. A country's last level won brings the story
-- pages; the last country's brings its video and the scene that ends the journey.
local countryVideos = {
    WildWestVideo = {path = "Movies/America/America_Video.ogv", button = "40;230", country = 0},
    ItalyVideo = {path = "Movies/Italy/Italy_Video.ogv", button = "600;250", country = 1},
}

-- The demo's journey ends with its second country; the scene then shows the tablet of the journey's end.
local lastCountry = 2
local lastLevel = 3
local journeyTablet = 2

-- The highest stage the player had reached when the level on the field started.
local maxStageAtStart = nil

local function MapWidget()
    return GUI:getLayer("Map"):getWidget("Map")
end

function OpenMap()
    -- The demo has no profile screen: the first visit makes the player's profile, so that the progress
    -- is saved with it.
    if gameInfo:NoPlayers() then
        gameInfo:AddNewPlayer("Player")
        gameInfo:setActivePlayer("Player")
    end
    local layer = GUI:getLayer("Map")
    local map = layer:getWidget("Map")
    map:AcceptMessage(Message("InitAboutText"))
    map:AcceptMessage(Message("InitFlagPos"))
    map:AcceptMessage(Message("isNewAchFromMenu"))
    Screen:pushLayer(layer)
    map:AcceptMessage(Message("ShowArtefactTip"))
end

-- The level the player selected on the map (the map wrote it into the profile) starts on the field, as
-- its challenge (challenge 1) or as a plain game (0).
local function PlayLevel(challenge)
    maxStageAtStart = gameInfo:getMaxStage()
    local map = MapWidget()
    map:AcceptMessage(Message("HideArtefactTip"))
    map:AcceptMessage(Message("audioFocus", 0))
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("ChallengeMode", challenge))
    OpenField("map")
end

-- A country's video grows from its button over the map; "scene" is the closing scene's parameter (the
-- country, whose artefact flies apart and whose subtitles run).
local function PlayCountryVideo(video, scene)
    MapWidget():AcceptMessage(Message("HideArtefactTip"))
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
    MapWidget():AcceptMessage(Message("modeWindowOpened"))
end

local function LeaveChallengeChoice()
    ChallengePanel():AcceptMessage(Message("Close"))
    MapWidget():AcceptMessage(Message("modeWindowClosed"))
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
-- edition's map calls for it itself, when the flag has arrived).
local function ShowProgress()
    local map = MapWidget()
    map:AcceptMessage(Message("NeedUpdateTickets"))
    map:AcceptMessage(Message("EnableFlagMover"))
    map:AcceptMessage(Message("MoveFlag"))
    map:AcceptMessage(Message("ShowArtefactTip"))
    if not gameInfo:getCE() then
        GUI:getLayer("Map"):getWidget("z_Bonus"):AcceptMessage(Message("lockAnim"))
    end
end

-- A finished country's story or video came over the map before its progress was shown.
local progressWaiting = false

-- Back from a level: the progress is kept and shown. A finished country's story (or the journey's video)
-- comes first; the map shows the progress, with the country's achievement, when the player sees it again.
function ReturnToMap()
    gameInfo:SaveGameState()
    MapWidget():AcceptMessage(Message("InitAboutText", "noTickets"))
    local country = CountryFinished()
    if country == nil then
        ShowProgress()
        return
    end
    progressWaiting = true
    if country >= lastCountry then
        PlayCountryVideo(countryVideos.ItalyVideo, journeyTablet)
    else
        OpenStory(country, "map")
    end
end

-- The map is on top again after what came over it.
function MapShownAgain()
    if progressWaiting then
        progressWaiting = false
        ShowProgress()
    end
end

-- The video is skipped (the caption over it, or Escape): it folds back into its button, its layer on
-- top until then; the map takes the audio focus back, as the scene gives it when it ends.
local function SkipVideo()
    Screen:popLayer()
    MapShownAgain()
    MapWidget():AcceptMessage(Message("audioFocus", 1))
    GUI:getLayer("video"):getWidget("Movie"):AcceptMessage(Message("Minimize"))
end

function LastSceneHandler(message)
    if message:is("SkipVideo", "press") or message:is("Escape") then
        SkipVideo()
    elseif message:is("VideoWidgetStopped") then
        -- The scene ended and folded the video back: both layers leave.
        Screen:popLayer()
        Screen:popLayer()
        MapShownAgain()
    end
end

function VideoHandler(message)
    if message:is("VideoWidgetStopped") then
        Screen:popLayer()
    end
end

-- The map holds its points and video buttons after the first won challenge until the player has read
-- what it was about.
local function ShowChallengeTutorialEnding()
    local layer = GUI:getLayer("ChallengeTutorialEnding")
    layer:getWidget("ChallengeTutorialEnding"):setColor(Color(255, 255, 255, 255))
    Screen:pushLayer(layer)
end

function ChallengeTutorialEndingHandler(message)
    if message:is("MessageBoxBtn2", "press") or message:is("Escape") then
        Screen:popLayer()
        MapWidget():AcceptMessage(Message("ChallengeTutHideArrow"))
        MapWidget():AcceptMessage(Message("allowMouseProcessed"))
    end
end

function MapHandler(message)
    local video = countryVideos[message:getPublisher()]
    if video then
        PlayCountryVideo(video, video.country)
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
        -- After the journey the player stands past the last country, which has no levels: Play takes the
        -- journey's last level again.
        if gameInfo:getStage() > lastCountry then
            gameInfo:setStage(lastCountry)
            gameInfo:setLevel(lastLevel)
        end
        PlayLevel(0)
    elseif message:is("z_Artefacts", "press") then
        MapWidget():AcceptMessage(Message("HideArtefactTip"))
        OpenArtefacts()
    elseif message:is("z_Bonus", "press") then
        MapWidget():AcceptMessage(Message("HideArtefactTip"))
        OpenBonusLevels()
    elseif message:is("z_Back", "press") or message:is("Escape") then
        MapWidget():AcceptMessage(Message("HideArtefactTip"))
        Screen:popLayer()
        ReturnToMenu()
    end
end
