-- In a real window, with keys from the X server: the chords Ctrl+B, Ctrl+E, Ctrl+Q and Esc
-- type nothing, Ctrl+Z undoes the last edit, and Tab and Ctrl+A select the whole text.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local m = VelkMaster1
local function field(name) return (m:Field("People", name):gsub("%s+$", "")) end
local function keys(sequence) xserver.keys("Typing form", sequence) end

ui.focus(NameCombo)
keys("End type x")
assert(xserver.waitFor(function() return field("NAME") == "Adams, Adax" end), field("NAME"))
keys("ctrl+b ctrl+e ctrl+q Escape ctrl+z")
assert(xserver.waitFor(function() return field("NAME") == "Adams, Ada" end), field("NAME"))
assert(NameCombo.Text == "Adams, Ada", NameCombo.Text)
keys("End type !")
assert(xserver.waitFor(function() return field("NAME") == "Adams, Ada!" end), field("NAME"))

keys("Tab End ctrl+a type Bath")
assert(xserver.waitFor(function() return field("CITY") == "Bath" end), field("CITY"))
assert(not NameCombo.Text:find("%c") and not CityCombo.Text:find("%c"))
print("window chords done", field("NAME"), field("CITY"))
--> print window chords done	Adams, Ada!	Bath
m:Flush("People")
ui.close()
