-- A tag whose FOR condition leaves records out (ADULT: AGE >= 40, in NAME order): the grid shows
-- the tag's records only; while the master stands on a record the tag leaves out, the rows show
-- the order from its beginning and no row is current, as a list shows it.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end

Grid.DataTag = "ADULT"
check(Grid.DataTag == "ADULT", "tag %s", Grid.DataTag)
-- Ada (record 1, 36) is current and outside the order.
check(M:RecNo("People") == 1 and Grid.Row == -1, "no current row: %d", Grid.Row)
local names = {}
for row = 0, Grid.VisibleRows - 1 do names[#names + 1] = Grid.CellText(row, 0) end
check(table.concat(names, ",") == "Bob,Dan,Gus,Hal,Lea,", "rows %s", table.concat(names, ","))
check(Grid.RowRecord(5) == 0, "an empty row shows no record")
-- A record of the order is current again on its row.
M:GoTo("People", 7)
check(Grid.Row == 2 and Grid.CellText(Grid.Row, 0) == "Gus", "Gus on row %d", Grid.Row)
-- Keys move through the order's records only.
ui.focus(Grid)
ui.key("Down")
check(M:RecNo("People") == 8, "Down to Hal: %d", M:RecNo("People"))
-- Outside again: the rows stay, none is current, and typing changes nothing.
M:GoTo("People", 3)
check(Grid.Row == -1 and Grid.CellText(0, 0) == "Bob", "outside: row %d", Grid.Row)
ui.beeps()
ui.type("x")
check(not Grid.EditActive and M:Field("People", "NAME"):find("^Cleo"), "no edit without a current row")
print("outside done")
--> print outside done
