-- Six people in a list of five rows, the window on the first five. The fifth, renamed to sort
-- first and not yet saved, is left by a click on another row: the list highlights the record
-- clicked, also though the record written on the way left the end of the window for its front.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

for _, name in ipairs({"", "Aaron"}) do
  ui.click(TopButton)
  m:GoTo("People", 5) -- Emil, the window's last row
  local list = ui.window(NameList)
  assert(trim(list.items[1]) == "Ada" and trim(list.items[5]) == "Emil", table.concat(list.items, "|"))
  m:SetField("People", "NAME", name)
  -- The row on screen under the click, whatever the window's scrolling.
  local top = list.top or 0
  local clicked = trim(list.items[top + 2])
  ui.click(NameList, 20, list.itemheight + list.itemheight // 2)
  assert(trim(m:Field("People", "NAME")) == clicked, "clicked " .. clicked .. ", the master is on " .. m:Field("People", "NAME"))
  list = ui.window(NameList)
  local row = list.selected[1]
  assert(row and trim(list.items[row + 1]) == clicked,
         "the master is on " .. clicked .. ", the list highlights " .. tostring(row and list.items[row + 1]) .. " in " .. table.concat(list.items, "|"))
  m:GoTo("People", 5)
  m:SetField("People", "NAME", "Emil")
  m:Flush("People")
end
