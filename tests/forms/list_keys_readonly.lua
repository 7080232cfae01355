-- A value list over a read-only source: a key that would choose another item writes nothing,
-- beeps, and the highlight stays on the item the record holds; the first refusal says why.
local m = VelkMaster1
local function field(name) return (m:Field("People", name):gsub("%s+$", "")) end
local function shown()
  local w = ui.window(CityList)
  return w.selected[1] and w.items[w.selected[1] + 1] or ""
end

assert(field("CITY") == "Leeds" and shown() == "Leeds", shown())
ui.focus(CityList)
ui.beeps()
for _, key in ipairs({"Down", "End", "y"}) do
  if #key == 1 then ui.type(key) else ui.key(key) end
  assert(field("CITY") == "Leeds", key .. " wrote " .. field("CITY"))
  assert(shown() == "Leeds", key .. " left the highlight on " .. shown() .. ", the record holds Leeds")
end
assert(ui.beeps() == 3, "a refused key beeps")
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == "CityList: the data source People is read-only, so its records cannot be changed here.",
       #boxes)
assert(not m:Changed("People"))
