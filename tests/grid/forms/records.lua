-- Appending and deleting through the grid and through the record-action buttons beside it: the
-- grid shows the new record and where the deletion mark is, and its edits go into the record
-- it shows. The run ends with the file compared against the expected records.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

ui.focus(Grid)
-- Insert appends a record through the master; the grid shows it as the current row.
ui.key("Insert")
check(M:RecNo("People") == 13 and M:RecCount("People") == 13, "appended record %d", M:RecNo("People"))
check(Grid.RowRecord(Grid.Row) == 13 and Grid.CellText(Grid.Row, 0) == "", "the new row is current and empty")
ui.type("Nia\t33\n")
check(trim(M:Field("People", "NAME")) == "Nia" and trim(M:Field("People", "AGE")) == "33", "typed into the new record")

-- The append button does the same for the grid beside it.
ui.click(AppendButton)
check(M:RecNo("People") == 14, "the button appended record %d", M:RecNo("People"))
ui.focus(Grid)
ui.key("Home")
ui.type("Oda\n")
check(trim(M:Field("People", "NAME")) == "Oda", "typed into the button's record")

-- Ctrl+Delete marks the current record deleted, and again unmarks it; the delete button and
-- the grid's Delete method toggle the mark too.
M:GoTo("People", 3)
ui.focus(Grid)
ui.key("Delete", {"ctrl"})
check(M:Deleted("People") and Grid.RowDeleted(Grid.Row), "Ctrl+Delete marked record 3")
M:GoTo("People", 4)
ui.click(DeleteButton)
check(M:Deleted("People") and Grid.RowDeleted(Grid.Row), "the button marked record 4")
ui.click(DeleteButton)
check(not M:Deleted("People") and not Grid.RowDeleted(Grid.Row), "the button unmarked record 4")
M:GoTo("People", 5)
Grid:Delete()
check(M:Deleted("People"), "Delete marked record 5")
-- A deleted record is still edited as any other.
ui.focus(Grid)
ui.key("Home")
ui.type("Eva\n")
ui.click(FlushButton)
check(not M:Changed("People"), "flushed")
-- A button pressed while a cell is being edited takes the focus: the edit is written first,
-- and the flush saves it.
M:GoTo("People", 6)
ui.focus(Grid)
ui.key("Home")
ui.type("Faye")
ui.click(FlushButton)
check(not Grid.EditActive and not M:Changed("People") and trim(M:Field("People", "NAME")) == "Faye", "written by the button")
print("records done")
--> print records done
