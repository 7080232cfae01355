-- A control's place on the form is its extent, in run mode too: a drop-down combo's window is
-- only its field, yet the form reads, saves and re-creates it at the height it was placed.
-- And a pixel read after a change shows the change, whatever reads came before it.
local function rect(control) return table.concat({ui.rect(control)}, ",") end
local function saved(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("a")
  file:close()
  local rects = {}
  for name, x, y, w, h in text:gmatch('"name": "(%w+)",%s*"rect": %[%s*(%d+),%s*(%d+),%s*(%d+),%s*(%d+)%s*%]') do
    rects[name] = table.concat({x, y, w, h}, ",")
  end
  return rects
end
local placed = {Combo = "10,10,120,200", List = "140,10,100,90", Button = "140,110,40,30"}
local copy = os.tmpname() -- the form lives in the source tree

assert(ui.mode() == "run")
ui.idle()
local field = ui.window(Combo).rect
assert(field[4] - field[2] < 100, "the combo's window is its field: " .. table.concat(field, ","))
for name, expected in pairs(placed) do
  assert(rect(name) == expected, name .. " in run mode: " .. rect(name))
end
ui.save(copy)
local written = saved(copy)
for name, expected in pairs(placed) do
  assert(written[name] == expected, name .. " saved in run mode: " .. tostring(written[name]))
end

-- Design mode starts from what the run holds; the list and the button keep their places
-- exactly (the combo draws its design-time look at its field's height).
ui.mode("design")
assert(rect(List) == placed.List and rect(Button) == placed.Button, rect(List) .. " " .. rect(Button))
ui.save(copy)
written = saved(copy)
assert(written.List == placed.List and written.Button == placed.Button, written.List .. " " .. written.Button)
-- Back in run mode, the combo is at its place again, with the height the design gave it.
ui.mode("run")
ui.idle()
local designHeight = select(4, ui.rect(Combo))
ui.resize(Combo, 120, 200)
assert(rect(Combo) == placed.Combo, rect(Combo) .. " (design height " .. designHeight .. ")")
ui.save(copy)
assert(saved(copy).Combo == placed.Combo, saved(copy).Combo)

-- Pixel reads: each sees what the screen shows after the last change, by a property, a
-- move or a paint.
local function pixel(x, y, target) return table.concat({ui.pixel(x, y, target)}, ",") end
local form = ui.form()
assert(pixel(50, 50, List) == "255,255,255", pixel(50, 50, List))
assert(pixel(50, 50, List) == "255,255,255")
List.BackColor = 255
assert(pixel(50, 50, List) == "255,0,0", pixel(50, 50, List))
local before = pixel(150, 120, form)
ui.place(Button, 200, 160)
assert(pixel(150, 120, form) == "255,255,255", "the button's old place: " .. pixel(150, 120, form))
assert(pixel(210, 170, form) ~= "255,255,255" and before ~= "255,255,255", before .. " " .. pixel(210, 170, form))
List.BackColor = 65280
assert(pixel(50, 50, List) == "0,255,0", pixel(50, 50, List))
os.remove(copy)
