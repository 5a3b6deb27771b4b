-- The help screen: opened from the field, which waits paused until the player goes back.
function OpenHelp()
    -- The demonstrations show a piece of the first country's artefact.
    UploadArtefactElements(0)
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("Pause"))
    Screen:pushLayer(GUI:getLayer("HelpScreen"))
    GUI:getLayer("HelpScreen"):getWidget("Help"):AcceptMessage(Message("Start"))
end

function CloseHelp()
    GUI:getLayer("HelpScreen"):getWidget("Help"):AcceptMessage(Message("Stop"))
    Screen:popLayer()
    GUI:getLayer("Field"):getWidget("Field"):AcceptMessage(Message("Continue"))
end

function HelpHandler(message)
    if message:is("z_HelpBack", "press") or message:is("Escape") then
        CloseHelp()
    end
end
