-- In a real window, with keys from the X server: a date typed digit by digit into an appended
-- record is not written until it is a date and no box comes up while typing; leaving an
-- invalid date gives one report, whose OK puts the focus back into the date.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local m = VelkMaster1
local function born() return m:Field("People", "BORN") end
local function keys(sequence) xserver.keys("Typing form", sequence) end

m:Append("People")
ui.focus(BornCombo)
keys("type 0412199")
assert(xserver.waitFor(function() return ui.window(BornCombo).text == "04.12.199_" end), ui.window(BornCombo).text)
assert(born() == "        ", born())
keys("type 9")
assert(xserver.waitFor(function() return born() == "19991204" end), born())
assert(#ui.messageboxes() == 0)

local asked = {}
ui.ondialog(function(dialog)
  asked[#asked + 1] = dialog:text()
  dialog:item(1):click() -- OK
  return false
end)
keys("ctrl+a type 31022001")
assert(xserver.waitFor(function() return ui.window(BornCombo).text == "31.02.2001" end), ui.window(BornCombo).text)
keys("Tab")
assert(xserver.waitFor(function() return #asked == 1 end), "leaving the invalid date asks")
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text:find('"31.02.2001" is not a valid date'), boxes[1] and boxes[1].text)
assert(born() == "19991204", born())
keys("ctrl+a type 28022001")
assert(xserver.waitFor(function() return born() == "20010228" end), born())
assert(#asked == 1, #asked)
print("window dates done", born())
--> print window dates done	20010228
m:Flush("People")
ui.close()
