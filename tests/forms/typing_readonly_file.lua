-- A data file the user may only read (no write permission): its combos take no typing, as with
-- ReadOnly=1. The file is made read-only and the data source opened again.
local m = VelkMaster1
local dataFile = ui.formfile():gsub("[^/]+$", "") .. "people.dbf"
local function stored() return assert(io.open(dataFile, "rb")):read("a") end
assert(os.execute("chmod a-w '" .. dataFile .. "'"))
m:Close("People")
assert(m:Open("People"))
local before = stored()
ui.focus(NameCombo)
ui.key("End")
ui.type("xy")
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text:find("read%-only"), #boxes)
assert(NameCombo.Text == "Adams, Ada", NameCombo.Text)
m:GoTo("People", 2)
assert(stored() == before, "the file changed")
assert(os.execute("chmod u+w '" .. dataFile .. "'"))
print("read-only file done", NameCombo.Text)
--> print read-only file done	Brown
