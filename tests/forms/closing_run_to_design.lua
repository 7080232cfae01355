-- F5 from a test run back to design mode ends the run as closing does: a record still being
-- edited is asked about; Cancel stays in the run, No drops the edit and goes back to design.
local dataFile = ui.formfile():gsub("[^/]+$", "") .. "people.dbf"
local function stored() return assert(io.open(dataFile, "rb")):read("a") end
local before = stored()

ui.key("F5")
assert(ui.mode() == "run")
ui.focus(NameCombo)
ui.key("Home")
ui.type("Z")
assert(VelkMaster1:Changed("People"))

ui.answer("cancel")
ui.key("F5")
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == "Save the changes to the current record of People?", #boxes)
assert(ui.mode() == "run" and VelkMaster1:Changed("People"))

ui.answer("no")
ui.key("F5")
assert(ui.mode() == "design" and #ui.messageboxes() == 1)
assert(stored() == before, "No writes nothing")
print("run to design done")
--> print run to design done
