-- A move from a record whose unsaved edit moves it in the order: the record is written first
-- and the move starts from where the record now stands. The buttons of the moves stay usable
-- while such an edit is pending, also when the record as the file holds it stands at an end
-- (an appended blank record is first by name).
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function enabled(button) return ui.window(button).enabled end
local function shows(where, name)
  assert(trim(m:Field("People", "NAME")) == name, where .. ": the master is on " .. m:Field("People", "NAME"))
  assert(trim(NameCombo.Text) == name, where .. ": the combo shows " .. NameCombo.Text)
  local list = ui.window(NameList)
  local row = list.selected[1]
  assert(row and trim(list.items[row + 1]) == name, where .. ": the list highlights " .. tostring(row and list.items[row + 1]))
end

local count = m:RecCount("People")
ui.click(AppendButton)
assert(not enabled(TopButton), "Top is open on the blank appended record, the first by name")
ui.focus(NameCombo)
ui.type("Zed")
assert(enabled(TopButton), "Top stays closed after a name that moves the record to the end was typed")
ui.click(TopButton)
assert(m:RecCount("People") == count + 1)
shows("top from the filled append", "Ada")

-- The last record by name, renamed to sort first: Next writes it and goes on from its new place.
while enabled(NextButton) do ui.click(NextButton) end
shows("last", "Zed")
ui.focus(NameCombo)
ui.key("a", {"ctrl"})
ui.type("Abe")
assert(enabled(NextButton), "Next stays closed after a name that moves the last record to the front was typed")
ui.click(NextButton)
shows("next from the renamed last record", "Ada")
-- With nothing pending the ends close again.
ui.click(TopButton)
shows("top", "Abe")
assert(not enabled(TopButton) and enabled(NextButton))

-- The file holds the edits, read through a second data source in the same order: the appended
-- record, renamed, first; the others as they were.
assert(m:Open("Probe"))
local names = {}
m:GoTop("Probe")
repeat
  names[#names + 1] = trim(m:Field("Probe", "NAME"))
  local before = m:RecNo("Probe")
  m:Skip("Probe", 1)
until m:RecNo("Probe") == before
m:Close("Probe")
assert(table.concat(names, " ") == "Abe Ada Bert Carla Dora Emil Fay Gus Hana Ivo Jill Karl Olav", table.concat(names, " "))
