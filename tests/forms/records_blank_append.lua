-- Six people in a list of five rows. A click on a row while the appended record above it is
-- still blank drops that record on the way; the list then shows the rows around the record
-- clicked and highlights it, never the row that stood there before.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

for _, deleted in ipairs({false, true}) do
  ui.click(TopButton)
  ui.click(AppendButton)
  if deleted then ui.click(DeleteButton) end -- a deletion mark alone leaves it blank
  local rows = ui.window(NameList)
  assert(trim(rows.items[1]) == "" and trim(rows.items[5]) == "Dora", table.concat(rows.items, "|"))
  ui.click(NameList, 20, 4 * rows.itemheight + rows.itemheight // 2)
  assert(m:RecCount("People") == 6, "the blank appended record stayed")
  assert(trim(m:Field("People", "NAME")) == "Dora", m:Field("People", "NAME"))
  local list = ui.window(NameList)
  local row = list.selected[1]
  assert(row and trim(list.items[row + 1]) == "Dora",
         "the master is on Dora, the list highlights " .. tostring(row and list.items[row + 1]) .. " in " .. table.concat(list.items, "|"))
  assert(trim(list.items[#list.items]) == "Fay", "the last rows are the end of the order")
end
