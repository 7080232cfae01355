-- What the customers grid shows through scrolling, keys, a sort by its header, a find and an
-- edit (the form over a server table must show and write exactly what it does over the data
-- file): printed, and compared between the two runs by the test.
local m = VelkMaster1
local grid = CustomerGrid
local function show(where)
  local rows = {}
  for row = 0, grid.VisibleRows - 1 do
    rows[#rows + 1] = grid.RowRecord(row) .. ":" .. grid.CellText(row, 0) .. "/" .. grid.CellText(row, 5)
  end
  print(where, m:RecNo("Customers"), grid.Row, grid.Col, grid.DataTag, Status.Caption, table.concat(rows, "|"))
end
show("start")
ui.scroll(grid, "pagedown")
show("scrolled")
-- (No thumb drag: a server table places the middle by its index's histogram, not by a count.)
ui.focus(grid)
ui.key("Down")
show("down")
ui.key("PageDown")
show("pagedown")
ui.key("End", {"ctrl"})
show("last")
ui.click(grid, 14 + 150 + 100 + 100 + 100 + 20, 8)
show("by birthday")
ui.click(grid, 14 + 40, 8)
show("by name")
grid.Col = 0
print("find", grid:Find("Mor"))
show("found")
ui.type("Morgan, Ann\t")
grid.Col = 5
ui.type("1234.5\n")
ui.click(FlushButton)
show("edited")
