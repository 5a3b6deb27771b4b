-- The field screen of the demo: the level the profile names on a board of its own.
-- The player's stage and level select it; "RunStart" loads, fills and starts it.
local fromMap = false

function OpenField(overMap)
    fromMap = overMap == true
    UploadResourceGroup("GameField")
    local field = GUI:getLayer("Field"):getWidget("Field")
    Screen:pushLayer(GUI:getLayer("Field"))
    field:AcceptMessage(Message("Reset"))
    field:AcceptMessage(Message("RunStart"))
end

-- The level is left: the field stops, and the given number of layers (the field and what lies over it)
-- leave the screen, back to the map the level was started from.
function CloseField(layers)
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("StopDemo"))
    for i = 1, layers do
        Screen:popLayer()
    end
    if fromMap then
        fromMap = false
        ReturnToMap()
    end
end

-- Escape leaves the level.
function FieldHandler(message)
    if message:is("Escape") then
        CloseField(1)
    end
end
