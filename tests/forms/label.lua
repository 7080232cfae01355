-- Labels: drawn by the form (no window, so no focus and no tab stop), opaque or transparent,
-- aligned; Alt and a caption's accelerator focus the control after the label.
local function typedInto()
  ui.events()
  ui.type("x")
  for _, event in ipairs(ui.events("KeyPress")) do return event.control end
end

-- No window of their own.
local children = #ui.window(ui.form()).children
assert(children == 2, children)

-- The accelerator of each label goes to the control after it; "&&" is no accelerator.
ui.focus(NameCombo)
ui.key("c", {"alt"})
assert(typedInto() == "CityCombo")
ui.key("n", {"alt"})
assert(typedInto() == "NameCombo")
ui.key("f", {"alt"})
assert(typedInto() == "NameCombo", "Fish && Chips has no accelerator")
-- Tab skips the labels: from the name straight to the city.
ui.key("Tab")
assert(typedInto() == "CityCombo")

-- Looks, in the form's client coordinates: the opaque label fills its BackColor, the
-- transparent one shows the form; text is left or right aligned within its rectangle.
local function inked(x0, x1, y0, y1, red)
  for y = y0, y1 do for x = x0, x1 do
    local r, g, b = ui.pixel(x, y, ui.form())
    if red and r > 128 and g < 96 and b < 96 then return true end
    if not red and r < 96 and g < 96 and b < 96 then return true end
  end end
  return false
end
local function at(x, y) local r, g, b = ui.pixel(x, y, ui.form()); return string.format("%d,%d,%d", r, g, b) end
assert(at(66, 13) == "255,255,255", at(66, 13))
assert(at(9, 45) == "192,192,192", at(9, 45))
assert(inked(8, 40, 12, 28) and not inked(48, 67, 12, 28), "Name is drawn at the left")
assert(inked(44, 67, 44, 60) and not inked(8, 30, 44, 60), "City is drawn at the right")
assert(inked(8, 120, 76, 92, true), "the plain label is red")

-- A caption set while running shows at once.
Plain.Caption = ""
assert(not inked(8, 120, 76, 92, true), "an empty caption draws nothing")

-- Values out of range are refused.
local ok, err = pcall(function() CityLabel.Alignment = 3 end)
assert(not ok and tostring(err):find("The CityLabel Alignment property must be 0, 1 or 2", 1, true), tostring(err))
assert(CityLabel.Alignment == 1)
print("label done")
--> print label done
