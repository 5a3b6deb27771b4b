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
        OpenOptions()
    elseif message:is("ProfileButton", "press") then
        OpenProfiles()
    elseif message:is("Artefacts", "press") then
        OpenArtefacts()
    elseif message:is("Exit", "press") or message:is("Escape") then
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

local function MenuWidget(name)
    return GUI:getLayer("Menu"):getWidget(name)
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
    if not gameInfo:isPlayerExist(name) then
        gameInfo:AddNewPlayer(name)
    end
    gameInfo:setActivePlayer(name)
    ShowActivePlayer()
    MenuWidget("1_MainMenu"):AcceptMessage(Message("ProfileChanged"))
    MenuWidget("3_Underwater"):AcceptMessage(Message("SyncGems"))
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
    if message:is("Back", "press") or message:is("BackWhileAppearing", "press") or message:is("Escape") then
        Screen:popLayer()
        MenuWidget("1_MainMenu"):AcceptMessage(Message("ReturnFromMap"))
        -- After a stage's end the journey goes on from the map.
        FinishStageEnd()
    end
end
