-- The first key typed into a cell replaces its value, but only with what the column's format
-- takes: a character it refuses (a letter in an amount, a date or a digits-only mask) beeps and
-- starts no edit, so the record keeps its value instead of being emptied. A character it takes
-- starts the edit as ever; Esc then puts the value back. Nothing reaches the file.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

M:GoTo("People", 3) -- Cleo: 25, 2000/02/29, "leap day"
ui.focus(Grid)
local cases = {
  -- column, typed, starts an edit, the cell then (a refused key: the cell as it was)
  {1, "x", false},
  {1, " ", false},
  {1, "0", true, "0"},
  {1, "7", true, "7"},
  {1, "-", true, "-0"},
  {2, "x", false},
  {2, "J", false},
  {2, "1", true, "1_ ___ ____"},
  {3, "a", false},
  {3, "4", true, "4__-___"},
  {0, "x", true, "x"},
}
for _, case in ipairs(cases) do
  local column, typed, edits, shown = table.unpack(case)
  Grid.Col = column
  local stored = M:Field("People", ({"NAME", "AGE", "BORN", "NOTE"})[column + 1])
  shown = shown or Grid.CellText(Grid.Row, column)
  ui.beeps()
  ui.type(typed)
  check(Grid.EditActive == edits and Grid.CellText(Grid.Row, column) == shown and ui.beeps() == (edits and 0 or 1),
        "'%s' in column %d: editing %s, shows '%s'", typed, column, tostring(Grid.EditActive), Grid.CellText(Grid.Row, column))
  if not edits then
    check(M:Field("People", ({"NAME", "AGE", "BORN", "NOTE"})[column + 1]) == stored, "the record keeps its value")
  end
  ui.key("Escape")
  check(not Grid.EditActive, "Esc ends the edit")
end
ui.key("Down")
print("first key done")
--> print first key done
