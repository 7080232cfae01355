-- Closing the form with a half-typed date: nothing of it is written, and the close question
-- says so. With nothing else unsaved, OK closes without it and Cancel keeps the form open
-- with the date; with other changes, the save question tells of the date, and Yes writes the
-- other changes and keeps the record's date. No box more comes after the question.
local m = VelkMaster1
local dataFile = ui.formfile():gsub("[^/]+$", "") .. "people.dbf"
local function stored() return assert(io.open(dataFile, "rb")):read("a") end
local told = 'BornCombo: "07.03.____" is not a valid date, so it will not be saved.'

ui.focus(BornCombo)
BornCombo.SelStart = 0
BornCombo.SelLength = 10
ui.type("0703")
assert(not m:Changed("People"))
ui.answer("cancel")
ui.close()
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == told .. "\n\nChoose OK to go on without it, or Cancel to correct it.",
       boxes[1] and boxes[1].text)
assert(ui.form() and ui.window(BornCombo).text == "07.03.____", ui.window(BornCombo).text)
-- The question, which took the focus from the date, was the one box.
ui.idle()
assert(#ui.messageboxes() == 0)

-- Another change beside it: the save question names the date too. (Leaving the date, Cancel
-- on its own box puts the record's back.)
ui.answer("cancel")
ui.focus(NameCombo)
assert(#ui.messageboxes() == 1 and ui.window(BornCombo).text == "12.03.1970", ui.window(BornCombo).text)
ui.key("Home")
ui.type("Z")
assert(m:Changed("People"))
ui.focus(BornCombo)
BornCombo.SelStart = 0
BornCombo.SelLength = 10
ui.type("0703")
ui.answer("yes")
ui.close()
ui.idle()
boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == "Save the changes to the current record of People?\n\n" .. told,
       boxes[1] and boxes[1].text)
assert(not pcall(ui.form), "Yes closes the form")
local file = stored()
assert(file:find("ZAdams", 1, true), "Yes writes the name")
assert(file:find("19700312", 1, true) and not file:find("0703", 1, true), "the record's date changed")
print("closing with a date done")
--> print closing with a date done
