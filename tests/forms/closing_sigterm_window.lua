-- In a real window, the program told to end (SIGTERM) while a record is half-typed: nobody is
-- there to answer the save question, so the record is written as the question's default answer
-- Yes writes it, and stderr and the transcript say so.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
ui.focus(NameCombo)
xserver.keys("Closing form", "Home type Z")
assert(xserver.waitFor(function() return VelkMaster1:Changed("People") end), NameCombo.Text)
local pid = assert(io.open("/proc/self/stat")):read("a"):match("^(%d+)")
xserver.run("kill -TERM " .. pid)
--> ended the changes to the current record of People were saved
