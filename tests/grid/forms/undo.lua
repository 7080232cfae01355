-- Ctrl+Z in a cell's edit undoes its last edit, a run of typing whole, and a second Ctrl+Z takes
-- the undo back, as in a combo's edit field; the record buffer follows the cell. With nothing to
-- undo (no edit, or an edit not yet changed) it beeps. The file is compared after the run.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function field(name) return trim(M:Field("People", name)) end

ui.focus(Grid)
Grid.Col = 0
ui.beeps()
ui.key("z", {"ctrl"})
check(ui.beeps() == 1 and not Grid.EditActive, "no edit: a beep")
ui.key("F2")
ui.key("z", {"ctrl"})
check(ui.beeps() == 1 and Grid.CellText(0, 0) == "Ada", "nothing typed yet: %s", Grid.CellText(0, 0))
ui.key("Home")
ui.type("Mc")
check(Grid.CellText(0, 0) == "McAda" and field("NAME") == "McAda", "typed: %s", Grid.CellText(0, 0))
ui.key("z", {"ctrl"})
check(Grid.EditActive and Grid.CellText(0, 0) == "Ada", "undone whole: %s", Grid.CellText(0, 0))
check(field("NAME") == "Ada", "the buffer undone: %s", field("NAME"))
ui.key("z", {"ctrl"})
check(Grid.CellText(0, 0) == "McAda" and field("NAME") == "McAda", "redone: %s", Grid.CellText(0, 0))
-- A deletion is an edit of its own, and typing after it another.
ui.key("End")
ui.key("Backspace")
ui.type("m")
check(Grid.CellText(0, 0) == "McAdm", "edited on: %s", Grid.CellText(0, 0))
ui.key("z", {"ctrl"})
check(Grid.CellText(0, 0) == "McAd", "the typing undone: %s", Grid.CellText(0, 0))
ui.key("Escape")
check(field("NAME") == "Ada", "Esc still gives the edit up: %s", field("NAME"))

-- The edit begun by typing over the value: undone back to the value; a masked date too.
ui.type("Zed")
ui.key("z", {"ctrl"})
check(Grid.CellText(0, 0) == "Ada", "typed over, undone: %s", Grid.CellText(0, 0))
ui.key("z", {"ctrl"})
ui.key("Enter")
check(field("NAME") == "Zed", "redone and written: %s", field("NAME"))
Grid.Col = 2
ui.key("F2")
ui.key("Backspace")
check(Grid.CellText(0, 2) ~= "1815/12/10", "date edited: %s", Grid.CellText(0, 2))
ui.key("z", {"ctrl"})
check(Grid.CellText(0, 2) == "1815/12/10", "date undone: %s", Grid.CellText(0, 2))
ui.key("Enter")
ui.click(FlushButton)
check(not M:Changed("People"), "flushed")
print("undo done")
--> print undo done
