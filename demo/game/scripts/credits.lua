-- Messages of the credits screen.

-- Opens the credits with the roll at its start.
function OpenCredits()
    local layer = GUI:getLayer("Credits")
    layer:getWidget("B_Roll"):AcceptMessage(Message("Reset"))
    Screen:pushLayer(layer)
end

function CreditsHandler(message)
    if message:is("Back", "press") or message:is("Escape") then
        Screen:popLayer()
    end
end
