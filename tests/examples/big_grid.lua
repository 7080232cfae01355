-- The customers grid of the big example over 3000 generated customers (the test's count): the
-- grid's window of rows pages through the order without moving the master, and follows the
-- master's moves to the end.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local m = VelkMaster1
local grid = CustomerGrid

check(m:RecCount("Customers") == 3000 and m:RecNo("Customers") == 174, "on the first customer by name")
check(grid.RowRecord(0) == 174 and grid.Row == 0, "the first row: %d", grid.RowRecord(0))
-- The scroll bar moves the window only.
ui.scroll(grid, "pagedown")
check(grid.RowRecord(0) ~= 174 and m:RecNo("Customers") == 174 and grid.Row == -1, "paged: row %d", grid.Row)
ui.scroll(grid, "bottom")
check(grid.RowRecord(grid.VisibleRows - 1) == 2534, "the last row: %d", grid.RowRecord(grid.VisibleRows - 1))
ui.scroll(grid, "thumbposition", 500)
check(grid.CellText(0, 0):sub(1, 1) >= "K" and grid.CellText(0, 0):sub(1, 1) <= "P", "the middle: %s", grid.CellText(0, 0))
-- Keys move the master; Ctrl+End goes to the last customer by name.
ui.focus(grid)
ui.key("End", {"ctrl"})
check(m:RecNo("Customers") == 2534 and grid.Row == grid.VisibleRows - 1, "Ctrl+End: %d", m:RecNo("Customers"))
ui.key("PageUp")
check(grid.Row == 0 and Status.Caption == string.format("Record %d of 3000", m:RecNo("Customers")), "PageUp: row %d", grid.Row)
-- The status button holds the longest caption the big demo shows: no text reaches its edges.
Status.Caption = "Record 1000000 of 1000000"
local _, _, w, h = ui.rect(Status)
for _, x in ipairs({3, 4, 5, w - 6, w - 5, w - 4}) do
  for y = h // 2 - 5, h // 2 + 5 do
    local r, g, b = ui.pixel(x, y, Status)
    check(r + g + b > 300, "the status caption is cut off at %d,%d of %dx%d", x, y, w, h)
  end
end
print("big grid done")
--> print big grid done
