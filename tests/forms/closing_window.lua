-- In a real window, with input from the X server: a half-typed record, then Alt+F4 or the
-- close box, asks whether to save it; Cancel keeps the form open with the edit, Yes writes it
-- and closes.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local dataFile = ui.formfile():gsub("[^/]+$", "") .. "people.dbf"
local function stored() return assert(io.open(dataFile, "rb")):read("a") end

ui.focus(NameCombo)
xserver.keys("Closing form", "Home type Z")
assert(xserver.waitFor(function() return VelkMaster1:Changed("People") end), NameCombo.Text)

local asked = {}
local answer = 2 -- Cancel
ui.ondialog(function(dialog)
  asked[#asked + 1] = dialog:text()
  dialog:item(answer):click()
  return false
end)
xserver.keys("Closing form", "alt+F4")
assert(xserver.waitFor(function() return #asked == 1 end), "Alt+F4 asks")
assert(ui.form() and VelkMaster1:Changed("People") and not stored():find("ZAda", 1, true))

answer = 6 -- Yes
xserver.closeBox("Closing form")
assert(xserver.waitFor(function() return not pcall(ui.form) end), "Yes closes the form")
assert(#asked == 2 and stored():find("ZAda", 1, true), #asked)
print("closing window done")
--> msgbox "Closing form" "Save the changes to the current record of People?"
--> print closing window done
