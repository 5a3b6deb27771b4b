-- The end of a level: "Menu" (or Escape, or "Ok") leaves the result and the field for the map.
function EndLevelHandler(message)
    if message:is("Menu", "press") or message:is("Ok", "press") or message:is("Escape") then
        CloseField(2)
    end
end
