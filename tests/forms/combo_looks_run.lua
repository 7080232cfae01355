-- The same combos at run time: the system look, flat where Appearance is 0, and the simple
-- combo's ContainerColor below its list (the screenshot of this run is combo_looks_run.png).
assert(ui.mode() == "run")
for _, c in ipairs({Flat0, Flat1, Flat2, Raised0, Raised1, Raised2}) do
  c.Text = c.ListItems ~= "" and "Green" or ""
end
local function colour(control, x, y)
  local r, g, b = ui.pixel(x, y, control)
  return string.format("%d,%d,%d", r, g, b)
end
local black, white = "0,0,0", "255,255,255"
for _, c in ipairs({Flat0, Flat1, Flat2}) do
  assert(colour(c, 0, 0) == black, colour(c, 0, 0))
  assert(colour(c, 1, 1) == white, colour(c, 1, 1))
end
for _, c in ipairs({Raised0, Raised1, Raised2}) do
  assert(colour(c, 0, 0) ~= black, colour(c, 0, 0))
end
-- The drop-downs are placed 40 high, yet below their fields the form shows.
local r, g, b = ui.pixel(60, 100, ui.form())
assert(r == 192 and g == 192 and b == 192, r .. "," .. g .. "," .. b)
-- The strip the simple combo's whole rows leave at its bottom.
local client = ui.window(Flat1).client
local width, height = client[3], client[4]
assert(colour(Flat1, width // 2, height - 1) == "0,128,0", colour(Flat1, width // 2, height - 1))
print("run looks", Flat0.Text, Flat2.Text)
--> print run looks	Green	Green
