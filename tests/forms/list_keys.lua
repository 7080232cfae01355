-- Letters typed into a list choose as the other keys do: in value mode the item a letter
-- selects is written into the field; in record mode the row a letter selects is the record the
-- data source moves to. What a list highlights is what the record holds.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function kind()
  local w = ui.window(KindList)
  return w.selected[1] and w.items[w.selected[1] + 1] or ""
end

assert(trim(m:Field("People", "KIND")) == "Retail" and kind() == "Retail")
ui.focus(KindList)
for _, case in ipairs({{"w", "Wholesale"}, {"p", "Partner"}, {"o", "Online"}, {"r", "Retail"}}) do
  ui.type(case[1])
  assert(kind() == case[2], case[1] .. " highlights " .. kind())
  assert(trim(m:Field("People", "KIND")) == case[2], case[1] .. ": the list shows " .. case[2] .. ", the record holds " .. m:Field("People", "KIND"))
end
ui.key("End")
assert(kind() == "Partner" and trim(m:Field("People", "KIND")) == "Partner", m:Field("People", "KIND"))
m:Undo("People")
assert(kind() == "Retail")

-- The names list: the first rows are Ada, Bert, Carla, Dora...; "d" highlights Dora and
-- the master goes there.
ui.focus(NameList)
ui.type("d")
local list = ui.window(NameList)
local row = list.selected[1]
assert(row and trim(list.items[row + 1]) == "Dora", "d highlights " .. tostring(row and list.items[row + 1]))
assert(trim(m:Field("People", "NAME")) == "Dora", "the list highlights Dora, the master is on " .. m:Field("People", "NAME"))
assert(trim(NameCombo.Text) == "Dora", NameCombo.Text)
