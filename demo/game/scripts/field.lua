-- The field screen of the demo: the level the profile names on a board of its own.
-- The player's stage and level select it; "RunStart" loads, fills and starts it.
function OpenField()
    UploadResourceGroup("GameField")
    local field = GUI:getLayer("Field"):getWidget("Field")
    Screen:pushLayer(GUI:getLayer("Field"))
    field:AcceptMessage(Message("Reset"))
    field:AcceptMessage(Message("RunStart"))
end

-- Back to the menu: the field stops, and the given number of layers (the field and what lies over it)
-- leave the screen.
function CloseField(layers)
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("StopDemo"))
    for i = 1, layers do
        Screen:popLayer()
    end
    -- The end of a level fades every track out; the menu's music comes back with the menu.
    Sound:FadeInTrack("menu", 2, true)
end

-- Escape leaves the level for the menu.
function FieldHandler(message)
    if message:is("Escape") then
        CloseField(1)
    end
end
