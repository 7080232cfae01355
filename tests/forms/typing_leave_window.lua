-- In a real window, with the X server's pointer: a half-typed date left by a click on the Next
-- button. The box comes before the move; OK keeps the record and the focus in the date, Cancel
-- puts the record's date back and the move goes on (the box took the button's release with
-- it, so the click is carried out on the answer).
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local m = VelkMaster1
local title = "Leaving a date"
local function shown() return ui.window(BornCombo).text end
-- Clicks at a point of the Next button, each one far from the other's so that two are not a
-- double click.
local function clickNext(x, y)
  ui.advance(20)
  local window = xserver.run("xdotool search --name '^" .. title .. "$'"):match("%d+")
  xserver.run("xdotool mousemove --window " .. window .. " " .. x .. " " .. y .. " click 1")
end

ui.focus(BornCombo)
xserver.keys(title, "ctrl+a type 0703")
assert(xserver.waitFor(function() return shown() == "07.03.____" end), shown())
local asked = xserver.answering(1) -- OK
clickNext(10, 76)
assert(xserver.waitFor(function() return #asked == 1 end), "no box")
ui.advance(200)
assert(#ui.messageboxes() == 1)
assert(m:RecNo("People") == 1, "OK moved the record to " .. m:RecNo("People"))
assert(shown() == "07.03.____", shown())
assert(ui.window(ui.window(BornCombo).children[1].window).focus, "the date keeps the focus")

asked = xserver.answering(2) -- Cancel
clickNext(36, 94)
assert(xserver.waitFor(function() return m:RecNo("People") == 2 end), "Cancel: the move did not go on, record " .. m:RecNo("People"))
local boxes = ui.messageboxes()
assert(#asked == 1 and #boxes == 1 and boxes[1].text:find('"07.03.____" is not a valid date', 1, true), #boxes)
m:GoTo("People", 1)
assert(m:Field("People", "BORN") == "19700312" and shown() == "12.03.1970", shown())
print("leave window done")
--> print leave window done
ui.close()
