-- In a real window, Alt+F4 from the X server with a half-typed date: the close question, which
-- takes the focus from the date, tells of it and is the one box (the date's own leave check
-- does not follow it); Cancel keeps the form and the date, OK closes without writing it.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local title = "Leaving a date"
local function shown() return ui.window(BornCombo).text end
ui.focus(BornCombo)
xserver.keys(title, "ctrl+a type 0703")
assert(xserver.waitFor(function() return shown() == "07.03.____" end), shown())
local asked = xserver.answering(2) -- Cancel
xserver.keys(title, "alt+F4")
assert(xserver.waitFor(function() return #asked >= 1 end), "no question")
ui.advance(300)
local boxes = ui.messageboxes()
assert(#asked == 1 and #boxes == 1, #boxes .. " boxes")
assert(boxes[1].text:find('"07.03.____" is not a valid date, so it will not be saved', 1, true), boxes[1].text)
assert(ui.form() and shown() == "07.03.____" and VelkMaster1:Field("People", "BORN") == "19700312", shown())
print("closing date window done")
--> print closing date window done
xserver.answering(1) -- OK
ui.close()
