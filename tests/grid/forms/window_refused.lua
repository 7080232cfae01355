-- A value the master refuses, in a real window. There a message box is a modal window of its
-- own that takes the focus from the grid; the grid must not write the cell again for that focus
-- change, or each box would bring the next: the master's box shows once, and the cell keeps the
-- edit until Esc. Nothing reaches the file.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

local boxes = {}
ui.ondialog(function(dialog)
  boxes[#boxes + 1] = dialog:text()
  dialog:ok()
end)
-- Letters for Bob's age: the master refuses them when Enter writes the cell.
ui.click(Grid, 14 + 80 + 20, 19 + 17 + 8)
check(M:RecNo("People") == 2 and Grid.Col == 1, "clicked: record %d column %d", M:RecNo("People"), Grid.Col)
ui.type("abc\n")
check(#boxes == 1 and boxes[1] == "VelkMaster Error", "%d boxes", #boxes)
check(Grid.EditActive and Grid.CellText(1, 1) == "abc" and trim(M:Field("People", "AGE")) == "40",
      "the refused value stays in the cell: %s", Grid.CellText(1, 1))
-- The focus is back in the grid: Esc drops the edit there.
ui.key("Escape")
check(not Grid.EditActive and Grid.CellText(1, 1) == "40" and not M:Changed("People"), "Esc: %s", Grid.CellText(1, 1))
ui.ondialog(nil)
ui.close()
print("refused window done")
--> print refused window done
