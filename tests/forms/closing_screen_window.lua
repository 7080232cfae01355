-- With --screen the form is shown inside one desktop window that holds the whole screen:
-- closing that window asks the form to close, so a half-typed record is asked about; No
-- drops it and the form closes.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local dataFile = ui.formfile():gsub("[^/]+$", "") .. "people.dbf"
local function stored() return assert(io.open(dataFile, "rb")):read("a") end
local before = stored()

ui.focus(NameCombo)
xserver.keys("velk", "Home type Z")
assert(xserver.waitFor(function() return VelkMaster1:Changed("People") end), NameCombo.Text)
local asked = xserver.answering(7) -- No
xserver.closeBox("velk")
assert(xserver.waitFor(function() return not pcall(ui.form) end), "closing the screen's window closes the form")
assert(#asked == 1 and asked[1] == "Closing form" and stored() == before, tostring(asked[1]))
print("closing screen window done")
--> msgbox "Closing form" "Save the changes to the current record of People?"
--> print closing screen window done
