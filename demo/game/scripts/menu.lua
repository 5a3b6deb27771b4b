-- Messages of the menu screen.
function MenuHandler(message)
    if message:is("Exit", "press") then
        CloseApplication()
    end
end
