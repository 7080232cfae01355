-- The demo's customer grid used as a clerk uses it: clicks, typing over several records, Enter,
-- Tab, Esc, F2, Ctrl+End, Insert, Ctrl+Delete and the record-action buttons, with a date that does
-- not exist and an amount with a stray letter. The test's RECORDS file then holds the records as
-- the data file must hold them.
local m = VelkMaster1
local G = CustomerGrid
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function field(name) return trim(m:Field("Customers", name)) end
-- The grid's geometry: a header of 19 pixels, rows of 17, the indicator column 14 wide.
local header, rowHeight, indicator = 19, 17, 14
local function cellPoint(row, x) return indicator + x, header + row * rowHeight + rowHeight // 2 end
local function rgb(x, y) return table.concat({ui.pixel(x, y, G)}, ",") end

-- What the grid shows at the start: the first customers by name, the first one current.
check(G.ColumnCount == 8 and G.Columns(0).Caption == "Name" and G.Columns(7).ReadOnly, "columns: %d", G.ColumnCount)
check(G.Record == 174 and G.Row == 0, "current %d at row %d", G.Record, G.Row)
check(G.CellText(0, 0) == "Adams, Ada" and G.CellText(0, 3) == "(228) 946-1992"
      and G.CellText(0, 4) == "30 Sep 1949" and G.CellText(0, 5) == "49,449.19", "row 0: %s | %s | %s | %s",
      G.CellText(0, 0), G.CellText(0, 3), G.CellText(0, 4), G.CellText(0, 5))
check(G.RowRecord(1) == 298 and G.RowRecord(2) == 312, "rows %d %d", G.RowRecord(1), G.RowRecord(2))
-- The classic 3D look: a raised grey header cell, the triangle on the current row, grid lines.
check(rgb(120, 8) == "192,192,192" and rgb(indicator + 1, 1) == "255,255,255", "the header cell's face and highlight")
check(rgb(indicator + 150 - 1, 30) == "128,128,128", "the grid line right of Name: %s", rgb(indicator + 149, 30))
check(rgb(5, header + 8) == "0,0,0", "the triangle: %s", rgb(5, header + 8))
check(rgb(5, header + rowHeight + 8) == "192,192,192", "a plain indicator")

-- Record 298: a click on its name, then every column typed in turn as a clerk would. Typing
-- replaces a cell's value; Enter and Tab write it and go on to the next column.
ui.click(G, cellPoint(1, 20))
check(m:RecNo("Customers") == 298 and G.Col == 0, "the click moved to %d", m:RecNo("Customers"))
check(rgb(indicator, header + rowHeight) == "0,0,0", "the focus rectangle around the clicked cell")
ui.type("Baker, Bob\n")
check(field("NAME") == "Baker, Bob" and G.Col == 1, "Name: %s", field("NAME"))
check(Status.Caption == "Record 298 of 2000", "the status follows: %s", Status.Caption)
ui.type("Oslo\tTexas\n")
ui.type("5551234567\n")
check(field("PHONE") == "5551234567" and G.CellText(1, 3) == "(555) 123-4567", "Phone %s", G.CellText(1, 3))
ui.type("01 Jan 1990\n")
check(field("BIRTHDAY") == "19900101" and G.CellText(1, 4) == "01 Jan 1990", "Birthday %s", G.CellText(1, 4))
ui.type("-1234.5\n")
check(field("BALANCE") == "-1234.50" and G.CellText(1, 5) == "1,234.50-", "Balance %s / %s", field("BALANCE"),
      G.CellText(1, 5))
-- Esc drops what was typed into Category; the record keeps Online.
ui.type("Retail")
check(field("CATEGORY") == "Retail", "typed into the record buffer")
ui.key("Escape")
check(field("CATEGORY") == "Online" and G.CellText(1, 6) == "Online" and not G.EditActive, "Esc: %s", field("CATEGORY"))
-- Down leaves the record: the master writes it.
ui.key("Down")
check(m:RecNo("Customers") == 312 and not m:Changed("Customers"), "Down moved to %d", m:RecNo("Customers"))

-- The last customer by name: Ctrl+End, then F2 edits the name as it stands.
ui.key("End", {"ctrl"})
check(m:RecNo("Customers") == 1952 and G.Record == 1952 and G.Row == G.VisibleRows - 1,
      "Ctrl+End: %d at row %d", m:RecNo("Customers"), G.Row)
ui.key("Home")
ui.key("F2")
ui.type(" Jr\t")
check(field("NAME") == "Zimmerman, Zachary Jr" and G.Col == 1, "F2: %s", field("NAME"))
-- A date that does not exist is not written: the box says so, OK goes back to the cell, and
-- the corrected date goes in.
G.Col = 4
ui.messageboxes()
ui.type("31 Feb 2001\n")
local boxes = ui.messageboxes()
check(#boxes == 1 and boxes[1].text:find('"31 Feb 2001" is not a valid date', 1, true), "the date's box")
check(G.EditActive and field("BIRTHDAY") == "19801122", "the record keeps its date: %s", field("BIRTHDAY"))
ui.key("Escape")
ui.type("28 Feb 2001\t")
check(field("BIRTHDAY") == "20010228" and G.Col == 5, "Birthday %s", field("BIRTHDAY"))
-- A letter is no part of an amount: it beeps and the digits around it make the number.
ui.beeps()
ui.type("12a5\t")
check(ui.beeps() == 1 and field("BALANCE") == "125.00", "Balance %s", field("BALANCE"))

-- The Append button adds a record; the grid shows it (blank, first by name) as the current row.
local count = m:RecCount("Customers")
ui.click(AppendButton, 10, 10)
check(m:RecCount("Customers") == count + 1 and G.Record == count + 1 and G.CellText(G.Row, 0) == "",
      "appended %d", G.Record)
ui.focus(G)
ui.key("Home")
ui.type("Young, Yvonne\tBergen\tOhio\t2125550000\t15 Feb 2001\t99.9\tRetail")
check(field("NAME") == "Young, Yvonne" and field("BIRTHDAY") == "20010215" and field("CATEGORY") == "Retail",
      "the appended record: %s %s %s", field("NAME"), field("BIRTHDAY"), field("CATEGORY"))
-- The customer's number is read-only: typing there beeps and changes nothing.
ui.key("Tab")
ui.beeps()
ui.type("9")
check(G.Col == 7 and ui.beeps() == 1 and not G.EditActive and field("CUSTNO") == "", "No. refused")
ui.key("Enter")
check(m:RecNo("Customers") == 174 and G.Col == 0 and not m:Changed("Customers"),
      "Enter past the last column goes on to the next record: %d", m:RecNo("Customers"))
-- Insert appends through the grid itself; the Undo button drops the blank record again.
ui.key("Insert")
check(m:RecCount("Customers") == count + 2 and G.Record == count + 2, "Insert appended %d", G.Record)
ui.click(UndoButton, 10, 10)
check(m:RecCount("Customers") == count + 1, "the undone append is not kept")

-- The Delete button marks the current record deleted; the grid shows the cross and greys it.
m:GoTo("Customers", 312)
ui.click(DeleteButton, 10, 10)
check(G.RowDeleted(G.Row), "record 312 shows as deleted")
-- Ctrl+Delete in the grid marks the next record, and a second Ctrl+Delete takes it back.
ui.focus(G)
ui.key("Down")
local kept = m:RecNo("Customers")
ui.key("Delete", {"ctrl"})
check(G.RowDeleted(G.Row) and m:Deleted("Customers"), "Ctrl+Delete marked %d", kept)
ui.key("Delete", {"ctrl"})
check(not G.RowDeleted(G.Row), "a second Ctrl+Delete unmarks it")
ui.key("Down")
ui.key("Delete", {"ctrl"})
local deleted = m:RecNo("Customers")
ui.click(FlushButton, 10, 10)
check(not m:Changed("Customers"), "flushed")
print("grid typing", kept, deleted)
--> print grid typing	1749	697
