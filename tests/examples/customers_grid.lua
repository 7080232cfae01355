-- The demo's customers in a grid: the rows in NAME order with their formats, a sort by a click
-- on a header, an edit of a name and a balance written through the grid and saved, and the
-- status caption that follows every move.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local m = VelkMaster1
local grid = CustomerGrid

check(grid.ColumnCount == 8 and grid.Columns(3).Caption == "Phone", "columns")
check(grid.DataTag == "NAME" and grid.Row == 0 and m:RecCount("Customers") == 2000, "the first customer by name")
-- The phone shows in its mask, the birthday in its picture, the balance with separators.
check(grid.CellText(0, 3):match("^%(%d%d%d%) %d%d%d%-%d%d%d%d$"), "phone %s", grid.CellText(0, 3))
check(grid.CellText(0, 4):match("^%d%d %a+ %d%d%d%d$"), "birthday %s", grid.CellText(0, 4))
check(grid.CellText(0, 5):match("^[%d,]+%.%d%d%-?$"), "balance %s", grid.CellText(0, 5))
for row = 1, grid.VisibleRows - 1 do
  check(grid.CellText(row - 1, 0) <= grid.CellText(row, 0), "NAME order at row %d", row)
end

-- Birthday has a tag of its key (DTOS(BIRTHDAY)): a click on its header sorts by it.
ui.click(grid, 14 + 150 + 100 + 100 + 100 + 20, 8)
check(grid.DataTag == "BIRTHDAY", "sorted by %s", grid.DataTag)
ui.click(grid, 14 + 40, 8)
check(grid.DataTag == "NAME", "sorted by %s", grid.DataTag)

-- Edit the first customer: a new name, a balance typed as a number; the save button writes it.
ui.focus(grid)
local record = m:RecNo("Customers")
ui.type("Aaronson, Abe\t")
ui.key("End") -- the last column, the customer's number, is read-only
ui.beeps()
ui.type("7")
check(ui.beeps() == 1 and not grid.EditActive, "the number column refuses")
ui.key("Left")
ui.key("Left")
check(grid.Col == 5, "on Balance: %d", grid.Col)
ui.type("1234.5\n")
ui.click(FlushButton)
m:GoTo("Customers", record)
check(trim(m:Field("Customers", "NAME")) == "Aaronson, Abe" and trim(m:Field("Customers", "BALANCE")) == "1234.50",
      "saved: %s %s", m:Field("Customers", "NAME"), m:Field("Customers", "BALANCE"))
check(Status.Caption == string.format("Record %d of 2000", record), "status %s", Status.Caption)
ui.click(NextButton)
check(Status.Caption == string.format("Record %d of 2000", m:RecNo("Customers")) and grid.Row >= 0, "status follows")
ui.screenshot("customers-grid.png")
print("customers grid done")
--> print customers grid done
