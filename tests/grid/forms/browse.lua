-- Binding and moving: one column per field when the grid names none, the rows of the current
-- window of records, the grid following the master and moving it, scrolling, sorting by a click
-- on a header, resizing a column by its header's border and scrolling sideways.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end

check(Grid.ColumnCount == 4, "columns %d", Grid.ColumnCount)
local captions = {}
for i = 0, Grid.ColumnCount - 1 do captions[#captions + 1] = Grid.Columns(i).Caption end
check(table.concat(captions, ",") == "NAME,AGE,BORN,NOTE", table.concat(captions, ","))
check(Grid.Columns(2).FormatType == 1 and Grid.Columns(2).Mask == "CCYY/MM/DD", "a date column shows its picture")
check(Grid.CellText(0, 0) == "Ada" and Grid.CellText(0, 1) == "36" and Grid.CellText(0, 2) == "1815/12/10",
      "first row %s|%s|%s", Grid.CellText(0, 0), Grid.CellText(0, 1), Grid.CellText(0, 2))
check(Grid.Columns(0).Value == "Ada", "the column's value on the current record")
local rows = Grid.VisibleRows
check(rows == 6, "rows %d", rows) -- 150 high: a header of 19, rows of 17, a horizontal bar
check(Grid.Row == 0 and Grid.Record == 1 and Grid.RowRecord(rows - 1) == rows, "the window starts at the first record")

-- The grid follows the master: a record below the window ends it there.
M:GoTo("People", 12)
check(Grid.Row == rows - 1 and Grid.RowRecord(rows - 1) == 12 and Grid.RowRecord(0) == 13 - rows,
      "at the end: row %d, first %d", Grid.Row, Grid.RowRecord(0))
check(Grid.CellText(rows - 1, 3) == "last", "the last row's NOTE")

-- The scroll bar moves the window, not the record.
ui.scroll(Grid, "top")
check(Grid.RowRecord(0) == 1 and M:RecNo("People") == 12 and Grid.Row == -1, "scrolled to the top")
ui.scroll(Grid, "linedown")
check(Grid.RowRecord(0) == 2, "one line down: %d", Grid.RowRecord(0))
ui.scroll(Grid, "pagedown")
check(Grid.RowRecord(0) == 2 + rows - 1, "a page down: %d", Grid.RowRecord(0))
ui.scroll(Grid, "thumbposition", 0)
check(Grid.RowRecord(0) == 1, "the thumb at the top: %d", Grid.RowRecord(0))

-- Keys move the master's record.
M:GoTo("People", 1)
ui.focus(Grid)
ui.key("Down")
check(M:RecNo("People") == 2 and Grid.Row == 1, "Down: %d", M:RecNo("People"))
ui.key("PageDown")
check(M:RecNo("People") == 2 + rows - 1, "PageDown: %d", M:RecNo("People"))
ui.key("End", {"ctrl"})
check(M:RecNo("People") == 12, "Ctrl+End: %d", M:RecNo("People"))
ui.key("Home", {"ctrl"})
check(M:RecNo("People") == 1 and Grid.Row == 0, "Ctrl+Home: %d", M:RecNo("People"))
ui.key("Up") -- nothing before the first record
check(M:RecNo("People") == 1, "Up at the first record: %d", M:RecNo("People"))
ui.events()
ui.key("Right")
check(Grid.Col == 1, "Right: column %d", Grid.Col)
local changes = ui.events("RowColChange")
check(#changes == 1 and changes[1].args[1] == 1 and changes[1].args[2] == 0, "RowColChange(1, 0) for the column move")

-- A click on a cell moves there: the fourth row's record, the BORN column.
ui.click(Grid, 14 + 80 + 40 + 10, 19 + 3 * 17 + 8)
check(M:RecNo("People") == 4 and Grid.Col == 2 and Grid.Row == 3, "clicked: record %d column %d", M:RecNo("People"), Grid.Col)

-- A click on NAME's header orders the rows by the tag whose key is that field; AGE has no tag.
ui.events()
ui.click(Grid, 40, 8)
check(Grid.DataTag == "NAME", "after a click on NAME: %s", Grid.DataTag)
local heads = ui.events("HeadClick")
check(#heads == 1 and heads[1].args[1] == 0, "HeadClick(0)")
ui.click(Grid, 14 + 80 + 20, 8)
check(Grid.DataTag == "NAME", "AGE has no tag: %s", Grid.DataTag)
check(M:RecNo("People") == 4 and Grid.CellText(Grid.Row, 0) == "Dan", "the record stays current in the new order")

-- Type-to-find in the current column: the first name that begins so, else the next one after.
Grid.Col = 0
check(Grid:Find("Ki") == 11 and M:RecNo("People") == 11 and Grid.CellText(Grid.Row, 0) == "Kim", "found Kim")
check(Grid:Find("Ch") == 3 and Grid.CellText(Grid.Row, 0) == "Cleo", "the next after Ch: Cleo")
check(Grid:Find("Zz") == 0 and M:RecNo("People") == 3, "nothing after Zz: the record stays")
Grid.Col = 1
check(Grid:Find("45") == 8, "an age, searched without a tag")
Grid.Col = 0

-- Dragging the border between NAME and AGE in the header widens NAME.
ui.press(Grid, 93, 8)
ui.move(Grid, 113, 8, {"left"})
ui.release(Grid, 113, 8)
check(Grid.Columns(0).Width == 100, "dragged width %d", Grid.Columns(0).Width)

-- The columns are wider than the grid: End goes to the last column and scrolls it into view.
check(Grid.LeftCol == 0, "not scrolled yet")
ui.key("End")
check(Grid.Col == 3 and Grid.LeftCol > 0, "last column %d, left column %d", Grid.Col, Grid.LeftCol)
ui.key("Home")
check(Grid.Col == 0 and Grid.LeftCol == 0, "first column again")
-- A double click on the current cell edits it as it stands (DblClick fires first); Esc ends that.
ui.events()
local row = Grid.Row
ui.dblclick(Grid, 14 + 20, 19 + row * 17 + 8)
check(Grid.EditActive and Grid.CellText(row, 0) == "Hal" and #ui.events("DblClick") == 1, "a double click edits")
ui.key("Escape")
check(not Grid.EditActive, "Esc ends the edit")
print("browse done")
--> print browse done
