-- Closing the form while a record is half typed asks whether to save it: Cancel keeps the
-- form open with the edit, Form_Unload may keep it open without the question, Yes writes the
-- record and closes.
local m = VelkMaster1
local dataFile = ui.formfile():gsub("[^/]+$", "") .. "people.dbf"
local function stored() return assert(io.open(dataFile, "rb")):read("a") end

ui.focus(NameCombo)
ui.key("Home")
ui.type("Z")
assert(m:Changed("People"))
assert(not stored():find("ZAda", 1, true), "typing alone writes nothing")

ui.answer("cancel")
ui.close()
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].caption == "Closing form", #boxes)
assert(boxes[1].text == "Save the changes to the current record of People?", boxes[1].text)
assert(ui.form() and m:Changed("People") and NameCombo.Text:find("^ZAda"), NameCombo.Text)
assert(not stored():find("ZAda", 1, true), "Cancel writes nothing")

-- The form's own handler decides first; kept open by it, nothing is asked.
function Form_Unload() return true end
ui.close()
assert(#ui.messageboxes() == 0 and ui.form() and m:Changed("People"))
Form_Unload = nil

ui.answer("yes")
ui.close()
assert(not pcall(ui.form), "Yes closes the form")
assert(#ui.messageboxes() == 1)
assert(stored():find("ZAda", 1, true), "Yes writes the record")
print("closing saved")
--> msgbox "Closing form" "Save the changes to the current record of People?"
--> unload cancelled
--> print closing saved
