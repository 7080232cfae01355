-- The grid's tip: a form that sets ToolTipText loads with it, and the pointer resting on the grid
-- for a second shows it in the pale yellow tip below the grid; a key or a press hides it, and
-- with ToolTipEnabled false none shows.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end
local function tipShown()
  -- The tip hangs 8 pixels below the middle of the grid's bottom edge: a point of its fill
  -- below the text.
  local r, g, b = ui.pixel(196, 172, Grid)
  return r == 255 and g == 255 and b == 128
end

check(Grid.ToolTipText == "People, one a row" and Grid.ToolTipEnabled, "loaded: %s", Grid.ToolTipText)
check(#ui.messageboxes() == 0, "the form loaded without a word")
check(not tipShown(), "no tip before the pointer rests")
-- The first move after a tip was shown (or the window made) is the one showing it may cause.
ui.move(Grid, 100, 60)
ui.move(Grid, 101, 60)
ui.advance(500)
check(not tipShown(), "no tip after half a second")
ui.advance(600)
check(tipShown(), "the tip after a second")
ui.screenshot("tip.png")
ui.key("Down")
check(not tipShown(), "a key hides it")

ui.move(Grid, 120, 70)
ui.move(Grid, 121, 70)
ui.advance(1100)
check(tipShown(), "shown again after a rest")
ui.press(Grid, 120, 70)
ui.release(Grid, 120, 70)
check(not tipShown(), "a press hides it")

Grid.ToolTipEnabled = false
ui.move(Grid, 140, 70)
ui.move(Grid, 141, 70)
ui.advance(1100)
check(not tipShown(), "no tip while ToolTipEnabled is false")
Grid.ToolTipText = "changed"
check(Grid.ToolTipText == "changed", "written")
print("tip done")
--> print tip done
