-- The grid in a real window: drawn, clicked, typed into, sorted by its header and resized by a
-- drag, with the events a user's handlers see; the edits reach the file.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

check(ui.window(Grid).visible, "the grid shows")
check(table.concat({ui.pixel(5, 27, Grid)}, ",") == "0,0,0", "the triangle on the first row")
ui.events()
-- A click on Bob's Age, a number typed and Enter (a KeyPress each: the digits and Enter's 13).
ui.click(Grid, 14 + 80 + 20, 19 + 17 + 8)
check(M:RecNo("People") == 2 and Grid.Col == 1, "clicked: record %d column %d", M:RecNo("People"), Grid.Col)
ui.type("41\n")
check(trim(M:Field("People", "AGE")) == "41" and Grid.Col == 2, "Age %s", M:Field("People", "AGE"))
local seen = {}
for _, e in ipairs(ui.events()) do
  if e.control == "Grid" then seen[e.event] = (seen[e.event] or 0) + 1 end
end
check(seen.Click == 1 and seen.RowColChange == 2 and seen.BeforeColUpdate == 1 and seen.AfterColUpdate == 1
      and seen.KeyPress == 3, "events: click %s, moves %s, updates %s/%s, keys %s", seen.Click, seen.RowColChange,
      seen.BeforeColUpdate, seen.AfterColUpdate, seen.KeyPress)
-- A name typed over Cleo's, then Down writes it and moves on.
ui.key("Home")
ui.key("Down")
ui.type("Clio")
ui.key("Down")
check(M:RecNo("People") == 4, "Down moved to record %d", M:RecNo("People"))
-- The header sorts by NAME, whose tag's key is UPPER(NAME); the record stays current.
ui.click(Grid, 40, 8)
check(Grid.DataTag == "NAME" and Grid.CellText(Grid.Row, 0) == "Dan", "sorted: %s", Grid.DataTag)
-- The border between Name and Age dragged 30 pixels wider.
ui.press(Grid, 93, 8)
ui.move(Grid, 123, 8, {"left"})
ui.release(Grid, 123, 8)
check(Grid.Columns(0).Width == 110, "width %d", Grid.Columns(0).Width)
ui.screenshot("window-grid.png", Grid)
ui.close()
print("window done")
--> print window done
