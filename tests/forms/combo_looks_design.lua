-- The combos of each style and appearance as the designer sees them: no windows, the drawn
-- imitation of each, with its text (the screenshot of this run is combo_looks_design.png).
assert(ui.mode() == "design")
assert(#ui.window(ui.form()).children == 0)
local function colour(x, y)
  local r, g, b = ui.pixel(x, y, ui.form())
  return string.format("%d,%d,%d", r, g, b)
end
local black, white, face, shadow = "0,0,0", "255,255,255", "192,192,192", "128,128,128"
-- Flat: a black frame with BackColor inside; 3D: the sunken border, shadow outside and black in.
for _, c in ipairs({{10, 10}, {280, 10}, {145, 10}}) do
  assert(colour(c[1], c[2]) == black, colour(c[1], c[2]))
  assert(colour(c[1] + 1, c[2] + 1) == white, colour(c[1] + 1, c[2] + 1))
end
for _, c in ipairs({{10, 130}, {280, 130}, {145, 130}}) do
  assert(colour(c[1], c[2]) == shadow, colour(c[1], c[2]))
  assert(colour(c[1] + 1, c[2] + 1) == black, colour(c[1] + 1, c[2] + 1))
end
-- The drop-down button's face left of its arrow, on the drop-downs only.
for _, c in ipairs({{10, 10}, {280, 10}, {10, 130}, {280, 130}}) do
  local x, y = c[1] + 120 - 19 + 3, c[2] + 6
  assert(colour(x, y) == face, c[1] .. "," .. c[2] .. ": " .. colour(x, y))
end
assert(colour(145 + 120 - 19 + 3, 16) == white)
-- The first paint brought each drop-down, placed 40 high, to its text's height plus 8; the
-- simple combos keep theirs.
ui.idle()
local _, _, _, fieldHeight = ui.rect(Flat0)
assert(fieldHeight > 8 and fieldHeight < 40, fieldHeight)
for _, c in ipairs({Flat2, Raised0, Raised2}) do
  local _, _, width, height = ui.rect(c)
  assert(width == 120 and height == fieldHeight, width .. "x" .. height)
end
for _, c in ipairs({Flat1, Raised1}) do
  local _, _, _, height = ui.rect(c)
  assert(height == 100, height)
end
print("design looks", Flat0.Text, Flat1.Text, Raised2.Text)
--> print design looks	Drop-down	Simple	List
