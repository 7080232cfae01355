-- An edit that puts the field back to what the record held (typed and rubbed out, or undone
-- with Ctrl+Z) leaves the record clean: closing asks nothing and writes nothing.
local m = VelkMaster1
local dataFile = ui.formfile():gsub("[^/]+$", "") .. "people.dbf"
local before = assert(io.open(dataFile, "rb")):read("a")

ui.focus(NameCombo)
ui.key("Home")
ui.type("Z")
assert(m:Changed("People") and NameCombo.Text:find("^ZAda"), NameCombo.Text)
ui.key("z", {"ctrl"})
assert(not m:Changed("People") and NameCombo.Text:find("^Ada"), NameCombo.Text)
ui.type("Q")
ui.key("Backspace")
assert(not m:Changed("People") and NameCombo.Text:find("^Ada"), NameCombo.Text)

ui.messageboxes()
ui.close()
assert(#ui.messageboxes() == 0, "closing asked about a record that holds no change")
assert(not pcall(ui.form), "the form closed")
assert(assert(io.open(dataFile, "rb")):read("a") == before, "nothing written")
print("typed back")
--> print typed back
