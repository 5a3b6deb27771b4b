-- Messages of the story pages, the story book, the final cut-scene, the completion pages, the extras and
-- the more-games screen.

local storyPage = 0
local storyLastPage = 2
-- Where the story pages lead: "book" (the story book, from the menu) or "map" (back to the journey).
local storyLeadsTo = "book"
local bookPage = 0
local bookSet = "SetHistory"
local endPage = 0
-- The pages of each set of the story book that a page turn leads through (the credits run by themselves).
local bookPages = {SetHistory = 3, SetCongratulation = 2}

local function Widget(layerName, widgetName)
    return GUI:getLayer(layerName):getWidget(widgetName)
end

-- The story pages: from the menu all three, then the story book; between two countries, the page of the
-- country to come (first to last), then back to the map.
function OpenStory(first, leadsTo, last)
    storyPage = first or 0
    storyLastPage = last or 2
    storyLeadsTo = leadsTo or "book"
    local story = Widget("Story", "B_Story")
    -- The page left standing when the pages were last closed must not fade out behind the new one:
    -- reset, it has not appeared, so the page turn below does not hide it.
    story:AcceptMessage(Message("ResetPage"))
    story:AcceptMessage(Message("SetPage", storyPage))
    story:AcceptMessage(Message("Show", 1))
    Screen:pushLayer(GUI:getLayer("Story"))
end

-- The story book in one of its sets ("SetHistory", "SetCredits", ...), from its first page.
function OpenStoryBook(set)
    bookPage = 0
    bookSet = set
    local book = Widget("StoryBook", "B_Book")
    book:AcceptMessage(Message(set))
    book:AcceptMessage(Message("Reset"))
    book:AcceptMessage(Message("SetPage", 0))
    book:AcceptMessage(Message("Show", 1))
    Screen:pushLayer(GUI:getLayer("StoryBook"))
end

-- The final cut-scene of the journey, on the tablet of the third country.
function OpenFinale()
    local scene = Widget("Finale", "A_Scene")
    scene:AcceptMessage(Message("Reset"))
    scene:AcceptMessage(Message("Start", 2))
    Screen:pushLayer(GUI:getLayer("Finale"))
end

local function OpenCompletion()
    endPage = 0
    local pages = Widget("Complete", "B_End")
    pages:AcceptMessage(Message("SetPage", 0))
    pages:AcceptMessage(Message("Show", 1))
    Screen:pushLayer(GUI:getLayer("Complete"))
end

function OpenExtras()
    Screen:pushLayer(GUI:getLayer("Extras"))
end

-- A visit to our other games earns its achievement.
function OpenMoreGames()
    Widget("BraxLayer", "Z_Brax"):AcceptMessage(Message("FirstPage"))
    Screen:pushLayer(GUI:getLayer("BraxLayer"))
    if not gameInfo:NoPlayers() then
        IncAch(22)
    end
end

-- The menu's buttons of these screens; true when the message was one of them.
function StoryMenuHandler(message)
    if message:is("Story", "press") then
        QuietMenuMusic()
        OpenStory()
    elseif message:is("Finale", "press") then
        SilenceMenuMusic()
        OpenFinale()
    elseif message:is("ExtrasButton", "press") then
        OpenExtras()
    elseif message:is("BRAXButton", "press") then
        OpenMoreGames()
    else
        return false
    end
    return true
end

function StoryHandler(message)
    if message:is("Next", "press") then
        storyPage = storyPage + 1
        if storyPage <= storyLastPage then
            Widget("Story", "B_Story"):AcceptMessage(Message("SetPage", storyPage))
        else
            Widget("Story", "B_Story"):AcceptMessage(Message("Show", 0))
            Screen:popLayer()
            if storyLeadsTo == "book" then
                OpenStoryBook("SetHistory")
            else
                MapShownAgain()
            end
        end
    elseif message:is("Escape") then
        Widget("Story", "B_Story"):AcceptMessage(Message("Show", 0))
        Screen:popLayer()
        if storyLeadsTo == "book" then
            RestoreMenuMusic()
        else
            MapShownAgain()
        end
    end
end

local function CloseStoryBook()
    Widget("StoryBook", "B_Book"):AcceptMessage(Message("Show", 0))
    Screen:popLayer()
    RestoreMenuMusic()
end

function StoryBookHandler(message)
    if message:is("Next", "press") then
        bookPage = bookPage + 1
        if bookPage < (bookPages[bookSet] or 0) then
            Widget("StoryBook", "B_Book"):AcceptMessage(Message("SetPage", bookPage))
        elseif bookSet == "SetCongratulation" then
            -- The journey's congratulations lead on to the credits.
            CloseStoryBook()
            OpenStoryBook("SetCredits")
        else
            CloseStoryBook()
        end
    elseif message:is("ExitCredits") or message:is("Escape") then
        CloseStoryBook()
    end
end

-- The scene played out, or cut short by its "Skip": the completion pages follow at once.
function FinaleHandler(message)
    if message:is("LastMultSceneStopped") then
        Widget("Finale", "A_Scene"):AcceptMessage(Message("Reset"))
        Screen:popLayer()
        OpenCompletion()
    elseif message:is("Escape") then
        Widget("Finale", "A_Scene"):AcceptMessage(Message("Reset"))
        Screen:popLayer()
        RestoreMenuMusic()
    end
end

-- The completion pages go: the flames of the page on show go out with it.
local function LeaveCompletion()
    local pages = Widget("Complete", "B_End")
    pages:AcceptMessage(Message("Finish"))
    pages:AcceptMessage(Message("Show", 0))
    Screen:popLayer()
end

-- The completion pages, then the congratulations and the credits slideshow until a click.
function CompleteHandler(message)
    if message:is("Next", "press") then
        endPage = endPage + 1
        if endPage < 3 then
            Widget("Complete", "B_End"):AcceptMessage(Message("SetPage", endPage))
        else
            LeaveCompletion()
            OpenStoryBook("SetCongratulation")
        end
    elseif message:is("Escape") then
        LeaveCompletion()
        RestoreMenuMusic()
    end
end

function ExtrasHandler(message)
    if message:is("Back", "press") or message:is("Escape") then
        Screen:popLayer()
    end
end

function BraxHandler(message)
    local brax = Widget("BraxLayer", "Z_Brax")
    if message:is("PrevPage", "press") then
        brax:AcceptMessage(Message("PrevPage"))
    elseif message:is("NextPage", "press") then
        brax:AcceptMessage(Message("NextPage"))
    elseif message:is("Z_MoreGames", "press") then
        brax:AcceptMessage(Message("GoToTheButtonUrl"))
    elseif message:is("Back", "press") or message:is("Escape") then
        Screen:popLayer()
        -- The player has seen the cross-promotion: its tip on the menu is not needed any more.
        GUI:getLayer("Menu"):getWidget("1_MainMenu"):AcceptMessage(Message("ReturnFromBrax"))
    end
end
