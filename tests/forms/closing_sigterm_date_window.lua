-- In a real window, the program told to end (SIGTERM) while a date is half-typed: the record
-- is saved as the save question's Yes saves it, without the date, and stderr says that the
-- date was not saved.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
ui.focus(BornCombo)
xserver.keys("Leaving a date", "ctrl+a type 0703")
assert(xserver.waitFor(function() return ui.window(BornCombo).text == "07.03.____" end), ui.window(BornCombo).text)
assert(not VelkMaster1:Changed("People"))
local pid = assert(io.open("/proc/self/stat")):read("a"):match("^(%d+)")
xserver.run("kill -TERM " .. pid)
--> ended BornCombo: "07.03.____" is not a valid date, so it was not saved
