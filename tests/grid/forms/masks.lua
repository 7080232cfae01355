-- A masked or dated cell shows what a combo with the same settings shows, prompts included, when
-- its value is empty, partly filled or whole, in its edit and out of it.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local combos = {Phone, Bare, Star, Born}
-- What the combo shows: its window's text (its Text property is the stored form).
local function shows(combo) return ui.window(combo).text end

local function compare(what)
  for column, combo in ipairs(combos) do
    local cell = Grid.CellText(Grid.Row, column - 1)
    check(cell == shows(combo), "%s, column %d: the cell shows '%s', the combo '%s'", what, column - 1, cell, shows(combo))
  end
end

-- Record 2 (Bob) has no note; record 1's is not digits; a blank date on an appended record.
M:GoTo("People", 2)
compare("empty")
check(Grid.CellText(Grid.Row, 0) == "(___) ___-____", "empty phone %s", Grid.CellText(Grid.Row, 0))
check(Grid.CellText(Grid.Row, 1) == "(   )    -    ", "no prompt %s", Grid.CellText(Grid.Row, 1))
M:SetField("People", "NOTE", "55512")
compare("partly filled")
M:SetField("People", "NOTE", "5551234567")
compare("whole")
M:SetField("People", "NOTE", "")
M:SetField("People", "BORN", "")
compare("empty date")

ui.focus(Grid)
for column = 0, 3 do
  Grid.Col = column
  ui.key("F2")
  check(Grid.EditActive, "column %d: editing", column)
  local cell = Grid.CellText(Grid.Row, column)
  local combo = shows(combos[column + 1])
  check(cell == combo, "editing column %d: the cell shows '%s', the combo '%s'", column, cell, combo)
  ui.key("Escape")
end

-- The prompt settings of a column from a script, as a combo's: the cell shows them at once.
Grid.Columns(0).PromptChar = "#"
check(Grid.Columns(0).PromptChar == "#" and Grid.CellText(Grid.Row, 0) == "(###) ###-####", "PromptChar %s",
      Grid.CellText(Grid.Row, 0))
Grid.Columns(0).AllowPrompt = false
check(not Grid.Columns(0).AllowPrompt and Grid.CellText(Grid.Row, 0) == "(   )    -    ", "AllowPrompt %s",
      Grid.CellText(Grid.Row, 0))
check(Grid.ColumnsText:find("AllowPrompt=0;PromptChar=#", 1, true), "kept in the columns: %s", Grid.ColumnsText)
print("masks done")
--> print masks done
