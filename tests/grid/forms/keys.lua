-- The key events in their order, as in the other controls: each key the grid takes fires KeyDown,
-- then the KeyPress of the character it makes (Enter 13, Esc 27, Tab 9, Backspace 8 as well as
-- the letters and digits), then KeyUp; a move or a write the key makes comes between KeyDown and
-- KeyPress.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end

local function seen()
  local names = {}
  for _, e in ipairs(ui.events()) do
    if e.control == "Grid" then names[#names + 1] = e.event .. " " .. tostring(e.args[1]) end
  end
  return table.concat(names, ", ")
end

ui.focus(Grid)
ui.events()
local cases = {
  {function() ui.key("Enter") end, "KeyDown 13, RowColChange 1, KeyPress 13, KeyUp 13"},
  {function() ui.type("7") end, "KeyDown 55, KeyPress 55, KeyUp 55"},
  {function() ui.key("Escape") end, "KeyDown 27, KeyPress 27, KeyUp 27"},
  {function() ui.key("F2") ui.key("Backspace") end, "KeyDown 113, KeyUp 113, KeyDown 8, KeyPress 8, KeyUp 8"},
  {function() ui.type("5") ui.key("Enter") end,
   "KeyDown 53, KeyPress 53, KeyUp 53, KeyDown 13, BeforeColUpdate 1, AfterColUpdate 1, RowColChange 1, KeyPress 13, KeyUp 13"},
  {function() ui.key("Tab") end, "KeyDown 9, RowColChange 1, KeyPress 9, KeyUp 9"},
}
for i, case in ipairs(cases) do
  case[1]()
  local events = seen()
  check(events == case[2], "case %d: %s", i, events)
end
check(M:Field("People", "AGE"):match("%d+") == "35", "the Age written: %s", M:Field("People", "AGE"))
