-- In a real window, with keys from the X server: Alt and a label's accelerator move the focus
-- to the control after the label and type nothing.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local function typedInto()
  local presses = ui.events("KeyPress")
  return #presses == 1 and presses[1].control or #presses .. " presses"
end
ui.focus(NameCombo)
ui.events()
xserver.keys("Labels", "alt+c")
xserver.waitFor(function() return false end)
local presses = ui.events("KeyPress")
assert(#presses == 0, "Alt+C typed " .. (presses[1] and presses[1].control .. " " .. tostring(presses[1].args[1]) or ""))
xserver.keys("Labels", "type q")
assert(xserver.waitFor(function() return #ui.events() > 0 end))
ui.events()
xserver.keys("Labels", "alt+n type w")
local into
assert(xserver.waitFor(function() into = typedInto(); return into == "NameCombo" end), into)
print("window label done")
ui.close()
--> print window label done
