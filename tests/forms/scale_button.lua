-- A button loaded with ScaleButton, UseBitmaps and built-in icons takes the icon's size as soon
-- as the form shows it in the designer; one without ScaleButton keeps its place's size.
local function size(control)
  local _, _, w, h = ui.rect(control)
  return w .. "x" .. h
end
ui.idle()
assert(size(Scaled) == "32x32", size(Scaled))
assert(size(Stretched) == "90x50", size(Stretched))
-- and springs back to it after a resize.
ui.resize(Scaled, 70, 40)
ui.idle()
assert(size(Scaled) == "32x32", size(Scaled))
