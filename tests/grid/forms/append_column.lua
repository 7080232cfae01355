-- A new record starts at its first column that takes an edit, whichever column the grid was on
-- when Insert or the append button made it, and the grid scrolls back to show it; a move onto
-- a record that was there keeps the column. The run ends with the file compared against the
-- expected records.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function field(name) return trim(M:Field("People", name)) end

ui.focus(Grid)
M:GoTo("People", 2)
Grid.Col = 3
check(Grid.Col == 3, "on the Note column")
M:GoTo("People", 5)
check(Grid.Col == 3, "a move onto a record that was there keeps the column: %d", Grid.Col)

-- Insert from the Note column, scrolled sideways.
Grid.LeftCol = 2
ui.events()
ui.key("Insert")
check(M:RecNo("People") == 13 and Grid.Col == 0 and Grid.LeftCol == 0, "Insert: record %d column %d left %d",
      M:RecNo("People"), Grid.Col, Grid.LeftCol)
local changes = ui.events("RowColChange")
check(#changes == 1 and changes[1].args[1] == 5 and changes[1].args[2] == 3, "RowColChange(5, 3) for the new record")
ui.type("Nia\t33")

-- The append button, from the expression column.
Grid.Col = 4
ui.click(AppendButton)
check(M:RecNo("People") == 14 and Grid.Col == 0, "the button: record %d column %d", M:RecNo("People"), Grid.Col)
ui.focus(Grid)
ui.type("Oda\n")
check(field("NAME") == "Oda" and Grid.Col == 1, "typed into the name: %s", field("NAME"))

-- A read-only first column: the new record starts at the next one.
Grid.Columns(0).ReadOnly = true
Grid.Col = 3
ui.key("Insert")
check(M:RecNo("People") == 15 and Grid.Col == 1, "past the read-only column: column %d", Grid.Col)
ui.type("44\n")
check(field("AGE") == "44" and field("NAME") == "", "typed into the age: %s", field("AGE"))
M:Flush("People")
print("append column done")
--> print append column done
