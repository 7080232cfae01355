-- A value wider than its cell scrolls with the caret as in an edit field: typed to its end, the
-- caret stands at the cell's right edge with the last characters before it; Home shows the value
-- from its start again. Note is 90 pixels wide (x 214..303 past the indicator and the columns
-- before it); twelve W are wider than that.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end

-- The caret: a black line the font's height (13 pixels) in the first row, at x.
local function caretAt(x)
  local run = 0
  for y = 19, 36 do
    local r, g, b = ui.pixel(x, y, Grid)
    run = (r + g + b == 0) and run + 1 or 0
    if run >= 13 then return true end
  end
  return false
end

ui.focus(Grid)
ui.key("Right") ui.key("Right") ui.key("Right")
local note = Grid.CellText(0, 3)
ui.type("WWWWWWWWWWWW")
check(Grid.EditActive and Grid.CellText(0, 3) == "WWWWWWWWWWWW", "typed %s", Grid.CellText(0, 3))
check(caretAt(300), "the caret at the cell's right edge, inside it")
ui.key("Home")
check(caretAt(217) and not caretAt(300), "Home: the caret at the value's start")
ui.key("End")
check(caretAt(300), "End: at the right edge again")
ui.key("Escape")
check(not Grid.EditActive and Grid.CellText(0, 3) == note, "Esc: %s", Grid.CellText(0, 3))

-- A click inside the cell being edited puts the caret where it points, as in an edit field: at
-- the text's start (Name's cell runs from x 14, its text from 17), or at its end past the text.
ui.key("Home")
ui.type("Adam")
ui.click(Grid, 17, 27)
ui.type("M")
ui.click(Grid, 90, 27)
ui.type("s")
check(Grid.EditActive and Grid.CellText(0, 0) == "MAdams", "clicked into: %s", Grid.CellText(0, 0))
ui.key("Escape")
