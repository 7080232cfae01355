-- A logical field's cell takes T, F, Y, N, ? or a blank, in either case, each replacing the value
-- (stored upper-cased); any other key beeps and changes nothing, with no box from the master.
-- The file's dump shows the values read as logicals: N as F, Y as T, ? as blank.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function active() return M:Field("Members", "ACTIVE") end

ui.focus(Grid)
Grid.Col = 1
check(Grid.ColumnCount == 2 and Grid.CellText(0, 1) == "T", "Ada's ACTIVE: %s", Grid.CellText(0, 1))
ui.messageboxes()
ui.beeps()
ui.type("x")
check(ui.beeps() == 1 and not Grid.EditActive and active() == "T" and #ui.messageboxes() == 0, "x refused")
-- "no": n replaces T, the o beeps; Enter writes N and goes on to Bob's first column.
ui.type("no\n")
check(ui.beeps() == 1 and Grid.CellText(0, 1) == "N" and #ui.messageboxes() == 0, "no: %s", Grid.CellText(0, 1))
check(M:RecNo("Members") == 2, "on record %d", M:RecNo("Members"))
-- Bob: F2, then y over the value as it stands.
Grid.Col = 1
ui.key("F2")
ui.type("y")
check(Grid.CellText(1, 1) == "Y", "y over F: %s", Grid.CellText(1, 1))
ui.key("Down")
-- Cleo's blank takes a ?; Dan's T is left as it was by Esc.
ui.type("?")
check(Grid.CellText(2, 1) == "?", "Cleo: %s", Grid.CellText(2, 1))
ui.key("Down")
ui.type("f")
ui.key("Escape")
check(active() == "T" and not Grid.EditActive, "Esc kept Dan's T: %s", active())
ui.key("Up")
print("logical done")
--> print logical done
