-- Editing in place, as a user types: a typed character replaces the cell's value, and each
-- change goes into the record buffer as the combo's do; Enter and Tab settle it and move on,
-- Esc puts the record's value back, F2 edits the value as it stands. The typing rules are the
-- combo's: the field's width, a date written only whole, a number the field cannot take kept in
-- the cell. BeforeColUpdate may change or cancel what is written. The run ends with the file
-- compared against the expected records.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function field(name) return trim(M:Field("People", name)) end

function Grid_BeforeColUpdate(column, value, cancel)
  if value == "bob2" then return "Robert", 0 end
  if value == "nope" then return value, 1 end
end

ui.focus(Grid)
-- Record 1, Name: typing replaces Ada; Enter writes it and moves to Age.
ui.type("Zoe")
check(Grid.EditActive and Grid.CellText(0, 0) == "Zoe", "editing: %s", Grid.CellText(0, 0))
check(field("NAME") == "Zoe" and M:Changed("People"), "each change goes into the record buffer")
ui.events()
ui.key("Enter")
check(field("NAME") == "Zoe" and Grid.Col == 1 and not Grid.EditActive, "Enter wrote %s", field("NAME"))
local before = ui.events("BeforeColUpdate")
check(#before == 1 and before[1].args[1] == 0 and before[1].args[2] == "Zoe", "BeforeColUpdate(0, Zoe)")
check(#ui.events("AfterColUpdate") == 0, "events read once")

-- Age: Esc drops what was typed and puts the record's value back.
ui.type("7")
check(field("AGE") == "7", "typed into the buffer: %s", field("AGE"))
ui.key("Escape")
check(field("AGE") == "36" and not Grid.EditActive and Grid.CellText(0, 1) == "36", "Esc kept %s", field("AGE"))
-- F2 edits the value as it stands: two Backspaces empty it, then 99, and Tab writes it.
ui.key("F2")
ui.key("Backspace")
ui.key("Backspace")
ui.type("99\t")
check(field("AGE") == "99" and Grid.Col == 2, "Age %s", field("AGE"))

-- Born: half a date is not written; the box says so and OK goes back to correcting it.
ui.messageboxes()
ui.type("2001\t")
local boxes = ui.messageboxes()
check(#boxes == 1 and boxes[1].caption == "VelkGrid"
      and boxes[1].text:find('"2001/__/__" is not a valid date, so it was not stored', 1, true), "date box: %s",
      boxes[1] and boxes[1].text or "none")
check(Grid.EditActive and Grid.Col == 2 and field("BORN") == "18151210", "the date stays in the cell")
ui.type("0102\t")
check(field("BORN") == "20010102" and Grid.Col == 3, "Born %s", field("BORN"))

-- Note: twelve characters fit the field; each further one is refused with a beep.
ui.beeps()
ui.type("abcdefghijklmnop")
check(ui.beeps() == 4 and Grid.CellText(0, 3) == "abcdefghijkl", "width: %s", Grid.CellText(0, 3))
ui.key("Enter") -- written; Enter at the last editable column goes on to Shout
check(field("NOTE") == "abcdefghijkl" and Grid.Col == 4, "Note %s column %d", field("NOTE"), Grid.Col)
-- Shout is an expression over the record as the file holds it: it shows the new name once
-- the record is written. It takes no edits.
check(Grid.CellText(0, 4) == "Ada!", "Shout %s", Grid.CellText(0, 4))
ui.type("x")
check(not Grid.EditActive and ui.beeps() == 1, "an expression column refuses")

-- Enter at the last column goes on to the next record's first; the record left is written.
ui.key("Enter")
check(M:RecNo("People") == 2 and Grid.Col == 0 and not M:Changed("People"), "on record %d", M:RecNo("People"))
check(Grid.CellText(0, 4) == "Zoe!", "Shout of the written record: %s", Grid.CellText(0, 4))
-- BeforeColUpdate changes what is written...
ui.type("bob2\n")
check(field("NAME") == "Robert", "the handler's value: %s", field("NAME"))
-- ...or cancels it.
ui.key("End")
ui.key("Left")
ui.type("nope\n")
check(field("NOTE") == "" and not Grid.EditActive, "cancelled: %s", field("NOTE"))

-- A number the field cannot take stays in the cell; the master says why.
ui.key("Home")
ui.key("Right")
ui.type("abc\n")
check(Grid.EditActive and field("AGE") == "40", "the refused number stays in the cell")
check(#ui.messageboxes() == 1, "the master's box")
ui.key("Escape")

-- A click elsewhere writes the cell being edited first.
ui.type("41")
ui.click(Grid, 14 + 20, 19 + 2 * 17 + 8)
check(M:RecNo("People") == 3 and trim(M:Field("People", "AGE")) == "25", "moved on to record 3")
M:GoTo("People", 2)
check(field("AGE") == "41", "the click wrote Age %s", field("AGE"))
ui.click(FlushButton)
check(not M:Changed("People"), "flushed")
print("edit done")
--> print edit done
