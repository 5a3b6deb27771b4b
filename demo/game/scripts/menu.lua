-- Messages of the menu screen and its options.
local function Open(layerName)
    Screen:pushLayer(GUI:getLayer(layerName))
end

local function MenuWidget(name)
    return GUI:getLayer("Menu"):getWidget(name)
end

-- The screen draws the menu's banner over every screen that lies on the menu, as brightly as the side art's
-- fade level lets it, which a video, a stage's end or a cross-fade leaves full: a screen that comes over the
-- menu takes the banner away at once, and the menu fades it in again when it is on top. (Under the options
-- and the profiles, through which the menu shows, it fades out by itself.)
local function HideMenuBanner()
    local banner = MenuWidget("MainBanner")
    banner:AcceptMessage(Message("InitBanner"))
    banner:AcceptMessage(Message("HideBanner"))
end

-- The menu's buttons of the screens that come over it; true when the message was one of them.
local function OpenScreenOverMenu(message)
    if message:is("Play", "press") or message:is("Map", "press") then
        LeaveMenuForMap()
        OpenMap()
    elseif message:is("Widgets", "press") then
        Open("Buttons")
    elseif message:is("Credits", "press") then
        OpenCredits()
    elseif message:is("Artefacts", "press") then
        OpenArtefacts()
    else
        return StoryMenuHandler(message)
    end
    return true
end

function MenuHandler(message)
    if ForMap(message) then
        return
    end
    if OpenScreenOverMenu(message) then
        HideMenuBanner()
    elseif message:is("Settings", "press") then
        OpenOptions()
    elseif message:is("ProfileButton", "press") then
        OpenProfiles()
    elseif message:is("FreemiumLogo", "press") then
        MenuWidget("1_MainMenu"):AcceptMessage(Message("FreemiumLogoPressed"))
    elseif message:is("Exit", "press") then
        -- Only the button ends the game: Escape pressed once too often on the way back from a level
        -- must not close it.
        CloseApplication()
    end
end

local function OptionsWidget(name)
    return GUI:getLayer("Options"):getWidget(name)
end

function OpenOptions()
    Open("Options")
    OptionsWidget("MusicVolume"):AcceptMessage(Message("SetPos", tostring(gameInfo:getMusicVolume())))
    OptionsWidget("SoundVolume"):AcceptMessage(Message("SetPos", tostring(gameInfo:getSoundVolume())))
end

function OptionsHandler(message)
    if message:is("MusicVolume") then
        gameInfo:setMusicVolume(message:getIntegerParam())
        Sound:SetMusicVolume(message:getIntegerParam())
    elseif message:is("SoundVolume") then
        gameInfo:setSoundVolume(message:getIntegerParam())
        Sound:SetSoundVolume(message:getIntegerParam())
    elseif message:is("Fullscreen", "Change") then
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

local function Scene()
    return MenuWidget("1_MainMenu")
end

local function Underwater()
    return MenuWidget("3_Underwater")
end

-- The stages the ring and the gems showed when the player left the menu for the journey.
local stagesWhenLeft = nil

-- To the journey: the hi-score panel rests until the player is back, the screensaver's tip goes, and a
-- fly-out of the gems ends on the gems of the player's progress.
function LeaveMenuForMap()
    Underwater():AcceptMessage(Message("HiscoreTick", 0))
    Underwater():AcceptMessage(Message("HideSaverTip"))
    Underwater():AcceptMessage(Message("EndSyncGems"))
    Scene():AcceptMessage(Message("restoreMusic"))
    stagesWhenLeft = gameInfo:getMaxStage()
end

-- Back from the journey: the ring shows the stones of the stages done, the gems of new stages are set in
-- place and the hi-score panel comes round again. When the journey has ended and begun anew (the progress
-- went back), the ring's stones vanish one by one and the gems of the journey fly out.
function ReturnToMenu()
    local scene = Scene()
    scene:AcceptMessage(Message("ReturnFromMap"))
    Underwater():AcceptMessage(Message("HiscoreTick", 1))
    if stagesWhenLeft and gameInfo:getMaxStage() < stagesWhenLeft then
        gameInfo:setMenuParam1(gameInfo:getMaxStage() - 1)
        scene:AcceptMessage(Message("StonesDisappear"))
        Underwater():AcceptMessage(Message("GemEffect"))
    else
        Underwater():AcceptMessage(Message("SyncGems"))
    end
    stagesWhenLeft = nil
end

-- The story's voices speak over the menu: its music falls to a fifth, and comes back with the menu.
function QuietMenuMusic()
    Scene():AcceptMessage(Message("killMusic"))
end

-- The final cut-scene bursts in at once: the music falls with it.
function SilenceMenuMusic()
    Scene():AcceptMessage(Message("killMusicAtOnce"))
end

function RestoreMenuMusic()
    Scene():AcceptMessage(Message("restoreMusic"))
end

-- The greeting shows the active player; the scene and the gems follow the player's progress.
function ShowActivePlayer()
    local name = gameInfo:getName()
    if name == "" then
        name = "Player"
    end
    MenuWidget("ProfileButton"):AcceptMessage(Message("SetProfile", name))
end

function ChoosePlayer(name)
    local newcomer = not gameInfo:isPlayerExist(name)
    if newcomer then
        gameInfo:AddNewPlayer(name)
    end
    gameInfo:setActivePlayer(name)
    ShowActivePlayer()
    Scene():AcceptMessage(Message("ProfileChanged"))
    if newcomer then
        Scene():AcceptMessage(Message("newcomer"))
    end
    -- The gems of the player before end at once; the new player's are set in place.
    Underwater():AcceptMessage(Message("EndGemEffects"))
    Underwater():AcceptMessage(Message("SyncGems"))
end

function OpenProfiles()
    local layer = GUI:getLayer("Profiles")
    Open("Profiles")
    layer:getWidget("ListPlayers"):AcceptMessage(Message("RefreshPlayers"))
    layer:getWidget("NewName"):AcceptMessage(Message("Clear"))
end

function ProfilesHandler(message)
    if message:is("Ok", "press") then
        -- An empty field makes nobody; the dialog stays for a name.
        local name = GUI:getLayer("Profiles"):getWidget("NewName"):QueryState(Message("Text")):getData()
        if name ~= "" then
            ChoosePlayer(name)
            Screen:popLayer()
        end
        return
    end
    for _, name in ipairs({"Amber", "Basil", "Cedar"}) do
        if message:is("Player" .. name, "press") then
            ChoosePlayer(name)
            Screen:popLayer()
            return
        end
    end
    if message:is("Names", "DoubleClick") then
        local list = GUI:getLayer("Profiles"):getWidget("ListPlayers")
        local name = list:QueryState(Message("CurrentItem")):getData()
        if name ~= "" then
            ChoosePlayer(name)
            Screen:popLayer()
        end
    elseif message:is("Close", "press") or message:is("Escape") then
        Screen:popLayer()
    end
end

function OpenArtefacts()
    local layer = GUI:getLayer("Artifact")
    Screen:pushLayer(layer)
    layer:getWidget("4_artifact"):AcceptMessage(Message("fromMap"))
end

function ArtifactHandler(message)
    if message:is("Achievements", "press") then
        OpenAchievements()
        return
    end
    if message:is("BackWhileAppearing", "press") then
        -- The stone still appearing on the screen's ring is set at once.
        GUI:getLayer("Artifact"):getWidget("1_MainMenu"):AcceptMessage(Message("interruptAppearing"))
    end
    if message:is("Back", "press") or message:is("BackWhileAppearing", "press") or message:is("Escape") then
        Screen:popLayer()
        Scene():AcceptMessage(Message("ReturnFromMap"))
        -- After a stage's end the journey goes on from the map.
        FinishStageEnd()
    end
end
