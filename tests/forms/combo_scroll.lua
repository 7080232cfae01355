-- A bound combo's list has the scroll bar that tracks where its rows stand in the file, in a
-- dropped list and in a simple combo: it shows when the records outnumber the rows, and its
-- arrows, page areas and thumb scroll the rows (without choosing a record). A simple combo made
-- taller shows more rows. List(i) of a bound combo reads record i; a plain combo's Text follows
-- what is typed.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function rows(combo)
  local shown = {}
  for i, item in ipairs(ui.window(combo).items) do shown[i] = trim(item) end
  return table.concat(shown, ",")
end
local function expect(what, wanted, got)
  if wanted ~= got then error(what .. ": expected " .. tostring(wanted) .. ", got " .. tostring(got), 2) end
end
local function face(r, g, b) return r == 192 and g == 192 and b == 192 end
local function black(r, g, b) return r == 0 and g == 0 and b == 0 end
-- Whether a black pixel (an arrow's glyph) lies in column x from y0 to y1 of the target.
local function glyph(target, x, y0, y1)
  for y = y0, y1 do
    if black(ui.pixel(x, y, target)) then return true end
  end
  return false
end

local bar = 16 -- the width of a scroll bar
local itemHeight = ui.window(DropCombo).itemheight
local field = ui.window(DropCombo).client
local fieldWidth, fieldHeight = field[3], field[4]
expect("master at first", 4, m:RecNo("People"))

-- The dropped list: eight rows under the field, inside a one-pixel border; its right edge
-- holds the bar, with an arrow at each end. Without a bar that column shows rows.
ui.dropdown(DropCombo)
expect("rows dropped", "Ada,Brian,Carla,Dora,Edgar,Fiona,Gus,Hilde", rows(DropCombo))
local top, bottom = fieldHeight + 1, fieldHeight + 1 + 8 * itemHeight
local barX = fieldWidth - 1 - bar // 2
assert(glyph(DropCombo, barX, top + 3, top + bar - 3), "no up arrow at the top of the dropped list")
assert(glyph(DropCombo, barX, bottom - bar + 3, bottom - 3), "no down arrow at the bottom of the dropped list")
assert(not glyph(DropCombo, barX - bar - 4, top + itemHeight + 2, bottom - 3), "the rows reach under the bar")

-- The down arrow scrolls one row; nothing is chosen.
ui.click(DropCombo, barX, bottom - 4)
expect("rows after the down arrow", "Brian,Carla,Dora,Edgar,Fiona,Gus,Hilde,Ivan", rows(DropCombo))
expect("master after the down arrow", 4, m:RecNo("People"))
-- The page area below the thumb scrolls a page (seven rows).
ui.click(DropCombo, barX, bottom - bar - 3)
expect("rows after page down", "Ivan,Jorun,Karl,Lena,Mads,Nina,Olav,Petra", rows(DropCombo))
-- The up arrow, one row back.
ui.click(DropCombo, barX, top + 4)
expect("rows after the up arrow", "Hilde,Ivan,Jorun,Karl,Lena,Mads,Nina,Olav", rows(DropCombo))
-- The thumb, dragged to the bottom of its track, shows the end of the file.
-- (The track is dithered, face and white by turns; the thumb is face throughout.)
local thumbY
for y = top + bar, bottom - bar do
  if face(ui.pixel(barX, y, DropCombo)) and face(ui.pixel(barX, y + 1, DropCombo)) and face(ui.pixel(barX, y + 2, DropCombo)) then
    thumbY = y + 3
    break
  end
end
assert(thumbY, "no thumb in the track")
ui.press(DropCombo, barX, thumbY)
ui.move(DropCombo, barX, bottom + 40, {"left"})
ui.release(DropCombo, barX, bottom + 40)
expect("rows after the thumb", "Mads,Nina,Olav,Petra,Quinn,Rolf,Siri,Tor", rows(DropCombo))
expect("master after scrolling", 4, m:RecNo("People"))
ui.closeup(DropCombo)

-- The simple combo: its list is a child below its field, with the bar at its right.
local list
for _, child in ipairs(ui.window(SimpleCombo).children) do
  if child.class == "ComboLBox" then list = child end
end
assert(list, "the simple combo has no list")
local combo = ui.window(SimpleCombo).rect
local listTop, listBottom = list.rect[2] - combo[2] + 2, list.rect[4] - combo[2] - 2
local simpleBarX = list.rect[3] - combo[1] - 2 - bar // 2
local simpleRows = #ui.window(SimpleCombo).items
assert(glyph(SimpleCombo, simpleBarX, listTop + 2, listTop + bar - 3), "no up arrow in the simple combo's list")
ui.click(SimpleCombo, simpleBarX, listBottom - 4)
expect("simple combo scrolled", "Brian", trim(ui.window(SimpleCombo).items[1]))
expect("master after the simple combo's arrow", 4, m:RecNo("People"))

-- Made taller, the simple combo shows more rows, from the same first record.
local x, y, w, h = ui.rect(SimpleCombo)
ui.resize(SimpleCombo, w, h + 4 * itemHeight)
assert(#ui.window(SimpleCombo).items == simpleRows + 4,
       "rows after growing: " .. #ui.window(SimpleCombo).items .. ", before " .. simpleRows)
expect("first row after growing", "Brian", trim(ui.window(SimpleCombo).items[1]))
-- List(i) is record i of the list's file, whichever rows are shown, shaped by the list format;
-- outside the record numbers it is "".
expect("List(1)", "Olav", trim(DropCombo.List[1]))
expect("List(20)", "Petra", trim(DropCombo.List[20]))
expect("List(0)", "", DropCombo.List[0])
expect("List(21)", "", DropCombo.List[21])
expect("AgeList.List(2), display form", "+29", trim(AgeList.List[2]))
expect("rows unmoved by List", "Brian", trim(ui.window(SimpleCombo).items[1]))

-- A plain combo's Text is what its field shows as the user types.
ui.focus(PlainCombo)
ui.type("Blu")
expect("Text while typing", "Blu", PlainCombo.Text)
ui.key("Backspace")
expect("Text after Backspace", "Bl", PlainCombo.Text)
ui.dropdown(PlainCombo)
ui.key("Down")
ui.key("Enter")
expect("Text after choosing an item", "Red", PlainCombo.Text)

ui.close()
