-- Esc gives up a cell's edit: the cell's value goes back, and a record that was clean before the
-- edit began is clean again (nothing to save or undo, no question when the form closes). On a
-- record with other unsaved changes only that cell goes back. A blank appended record given up
-- stays blank, and is taken away when it is left. The run ends with the file compared against
-- the expected records.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function field(name) return trim(M:Field("People", name)) end
local function clean() return not M:Changed("People") and not FlushButton.Enabled and not UndoButton.Enabled end

ui.focus(Grid)
check(clean(), "a clean record to begin with")
-- Each column's kind of edit, given up on a clean record: typing over a name, a number and a
-- date, a date emptied, a note edited with F2.
local cases = {
  {0, function() ui.type("x") end, "NAME", "Ada"},
  {1, function() ui.type("7") end, "AGE", "36"},
  {2, function() ui.type("2") end, "BORN", "18151210"},
  {2, function() ui.key("F2") for _ = 1, 10 do ui.key("Backspace") end end, "BORN", "18151210"},
  {3, function() ui.key("F2") ui.type("!!") end, "NOTE", "first"},
}
for i, case in ipairs(cases) do
  Grid.Col = case[1]
  case[2]()
  check(Grid.EditActive, "case %d: editing", i)
  ui.key("Escape")
  check(not Grid.EditActive and field(case[3]) == case[4], "case %d: %s holds %s", i, case[3], field(case[3]))
  check(clean(), "case %d: the record is clean again", i)
end
-- Typed and typed back, then left with Enter: no change either.
Grid.Col = 0
ui.key("F2")
ui.type("x")
ui.key("Backspace")
ui.key("Enter")
check(clean() and field("NAME") == "Ada", "typed back")

-- Record 2 with a change saved in the buffer: Esc in another cell puts back only that cell.
M:GoTo("People", 2)
Grid.Col = 0
ui.type("Bo\n")
check(field("NAME") == "Bo" and Grid.Col == 1 and M:Changed("People"), "Bo in the buffer")
ui.type("9")
ui.key("Escape")
check(field("AGE") == "40" and field("NAME") == "Bo", "only Age went back: %s %s", field("NAME"), field("AGE"))
check(M:Changed("People") and FlushButton.Enabled and UndoButton.Enabled, "the name still to save")
-- The name edited again and given up goes back to Bo, not to what the file holds.
Grid.Col = 0
ui.type("Carl")
ui.key("Escape")
check(field("NAME") == "Bo" and M:Changed("People"), "back to the buffer's %s", field("NAME"))
ui.click(FlushButton)
check(clean(), "Bo saved")

-- A blank appended record, typed into and given up, is as blank as Append made it: leaving it
-- takes it away again.
ui.focus(Grid)
ui.key("Insert")
check(M:RecCount("People") == 13 and M:RecNo("People") == 13, "appended")
ui.type("Nia")
check(M:Changed("People"), "typed into the new record")
ui.key("Escape")
check(not M:Changed("People") and not FlushButton.Enabled and Grid.CellText(Grid.Row, 0) == "", "blank again")
ui.key("Up")
check(M:RecNo("People") == 12 and M:RecCount("People") == 12, "the blank record went: %d records", M:RecCount("People"))

-- Closing asks nothing: no record holds changes.
ui.messageboxes()
ui.close()
local boxes = ui.messageboxes()
check(#boxes == 0, "closing asked: %s", boxes[1] and boxes[1].text or "")
print("escape done")
--> print escape done
