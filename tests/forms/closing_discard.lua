-- No drops the half-typed record: the file keeps what it held, and nothing is left in the
-- record buffer for the master to write when its data sources close.
local m = VelkMaster1
local dataFile = ui.formfile():gsub("[^/]+$", "") .. "people.dbf"
local before = assert(io.open(dataFile, "rb")):read("a")

-- An edit that was saved leaves nothing to ask about.
m:Skip("People", 1)
ui.focus(NameCombo)
ui.key("Home")
ui.type("Z")
m:Skip("People", 1)
assert(not m:Changed("People"))
local saved = assert(io.open(dataFile, "rb")):read("a")
assert(saved:find("ZBrian", 1, true), "the move wrote the record")

m:GoTop("People")
ui.focus(NameCombo)
ui.key("Home")
ui.type("Q")
ui.answer("no")
ui.close()
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == "Save the changes to the current record of People?", #boxes)
assert(not pcall(ui.form), "No closes the form")
assert(assert(io.open(dataFile, "rb")):read("a") == saved, "No writes nothing")
local ok, changed = pcall(m.Changed, m, "People")
assert(ok and changed == false, tostring(changed))
print("closing discarded")
--> print closing discarded
