-- The field screen of the demo: one level of "Level.xml" on a board of its own.
function OpenField(levelName)
    UploadResourceGroup("GameField")
    local field = GUI:getLayer("Field"):getWidget("Field")
    Screen:pushLayer(GUI:getLayer("Field"))
    field:AcceptMessage(Message("LoadLevel", levelName))
    field:AcceptMessage(Message("Start"))
    field:AcceptMessage(Message("SetActive", 1))
end

-- Escape leaves the level for the menu.
function FieldHandler(message)
    if message:is("Escape") then
        Screen:popLayer()
    end
end
