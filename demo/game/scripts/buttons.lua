-- Messages of the buttons screen.
local greetingLocked = false

local function ButtonsWidget(name)
    return GUI:getLayer("Buttons"):getWidget(name)
end

function ButtonsHandler(message)
    if message:is("Close", "press") then
        Screen:popLayer()
    elseif message:is("More", "press") then
        OpenGallery()
    elseif message:is("Lock", "press") then
        greetingLocked = not greetingLocked
        local active = 1
        local caption = "Lock Hello"
        if greetingLocked then
            active = 0
            caption = "Unlock Hello"
        end
        ButtonsWidget("Greeting"):AcceptMessage(Message("Active", active))
        ButtonsWidget("Lock"):AcceptMessage(Message("SetText", caption))
    elseif message:is("Sound", "Change") then
        local caption = "Sound off"
        if message:getIntegerParam() == 1 then
            caption = "Sound on"
        end
        ButtonsWidget("Greeting"):AcceptMessage(Message("SetText", caption))
    elseif message:is("Ok", "press") then
        local name = ButtonsWidget("PlayerName"):QueryState(Message("Text")):getData()
        -- "Hello " would leave room on the button for too few letters of the name.
        ButtonsWidget("Greeting"):AcceptMessage(Message("SetText", "Hi " .. name))
    end
end
