-- Messages of the widget gallery and its pages.
local function Open(layerName)
    Screen:pushLayer(GUI:getLayer(layerName))
end

local function GalleryWidget(name)
    return GUI:getLayer("Gallery"):getWidget(name)
end

-- A screen change through the black screen of the layer "Cross".
local function CrossFadeTo(first, second, third, endHandler)
    local v = VariableSet()
    v:setString("Layer1", first)
    v:setString("Layer2", second)
    v:setString("Layer3", third)
    if endHandler then
        v:setString("EndHandler", endHandler)
    end
    kernel:addController(controlFactory:Create("CrossFade", v))
end

-- The way back from the text widgets' page slides in from the right edge, and out again.
local function SlideTextsBack(x)
    local v = VariableSet()
    v:setWidget("Widget", GUI:getLayer("GalleryTextsBack"):getWidget("Back"))
    v:setPoint("To", GamePoint(x, 540))
    kernel:addController(controlFactory:Create("WidgetMover", v))
end

function GalleryTextsShown()
    SlideTextsBack(620)
end

function OpenGallery()
    Open("Gallery")
    GalleryWidget("Zz_Veil"):setColor(Color(0, 0, 0, 0))
    GalleryWidget("D_Slides"):AcceptMessage(Message("Reset"))
    GalleryWidget("D_Sparkle"):AcceptMessage(Message("Play", "Sparkle 0.08"))
end

-- The gallery darkens before it goes.
local function CloseGallery()
    local v = VariableSet()
    v:setWidget("Widget", GalleryWidget("Zz_Veil"))
    v:setColor("To", Color(0, 0, 0, 255))
    v:setBool("PopLayer", true)
    kernel:addController(controlFactory:Create("Fader", v))
end

local recordsShown = false

function GalleryHandler(message)
    if message:is("Shine", "press") then
        local records = Message("RibbonStart")
        if recordsShown then
            records = Message("RibbonDisappear")
        else
            records:getVariables():setBool("Score", true)
            records:getVariables():setBool("Time", true)
        end
        recordsShown = not recordsShown
        GalleryWidget("F_Records"):AcceptMessage(records)
    elseif message:is("Dialog", "press") then
        Open("GalleryDialog")
        GUI:getLayer("GalleryDialog"):getWidget("Z_Text"):setVisible(false)
        GUI:getLayer("GalleryDialog"):getWidget("Frame"):AcceptMessage(Message("Open"))
    elseif message:is("Note", "press") then
        Open("GalleryMessage")
    elseif message:is("Splash", "press") then
        Open("GallerySplash")
        -- A click ends the page, and so does viewing it for three seconds; the timer makes sure of those
        -- three seconds on every visit (the viewing count is spent after the first).
        local wait = GUI:getLayer("GallerySplash"):getWidget("Wait")
        wait:AcceptMessage(Message("View"))
        wait:AcceptMessage(Message("StartTimer"))
    elseif message:is("Media", "press") then
        Open("GalleryMedia")
        GUI:getLayer("GalleryMedia"):getWidget("Page"):AcceptMessage(Message("Reset"))
    elseif message:is("Texts", "press") then
        -- The page's variable label shows the player's score and stage.
        GUI:SetTextVariable("score", gameInfo:getScore())
        GUI:SetTextVariable("stage", gameInfo:getStage())
        CrossFadeTo("GalleryBackdrop", "TextDemo", "GalleryTextsBack", "GalleryTextsShown")
    elseif message:is("Close", "press") or message:is("Escape") then
        CloseGallery()
    end
end

function GalleryDialogHandler(message)
    local layer = GUI:getLayer("GalleryDialog")
    if message:is("Opened") then
        layer:getWidget("Z_Text"):setVisible(true)
    elseif message:is("DialogOk", "press") or message:is("Escape") then
        layer:getWidget("Z_Text"):setVisible(false)
        layer:getWidget("Frame"):AcceptMessage(Message("Close"))
    elseif message:is("PopLayer") then
        Screen:popLayer()
    end
end

function GalleryMessageHandler(message)
    if message:is("MessageBoxBtn2", "press") or message:is("Escape") then
        Screen:popLayer()
    end
end

-- The click and the timer may both end the page: the first leaves it, and the second reaches the gallery,
-- which has no "Panel".
function GallerySplashHandler(message)
    if message:is("Panel", "press") then
        Screen:popLayer()
    end
end

function GalleryMediaHandler(message)
    if message:is("Back", "press") or message:is("Escape") then
        Screen:popLayer()
    end
end

function GalleryTextsHandler(message)
    if message:is("Back", "press") or message:is("Escape") then
        SlideTextsBack(820)
        CrossFadeTo("Menu", "Buttons", "Gallery")
    end
end
