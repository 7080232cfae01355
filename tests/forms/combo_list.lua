-- The drop-down list of a combo over twenty people in NAME order (the records themselves are in
-- no order): typing a prefix makes the list follow, opening the list chooses the record found,
-- the keys and the mouse in the dropped list move the master, and a LookUp handler's replacement
-- is searched for instead of the typed text. NameCombo is placed 110 high; its first
-- paint makes it nine list items higher than its field, so its dropped list has eight rows.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

local function rows()
  local w = ui.window(NameCombo)
  local shown = {}
  for _, item in ipairs(w.items) do shown[#shown + 1] = trim(item) end
  return table.concat(shown, ","), w.selected[1]
end

-- The NameCombo events that a choice fires, in order, since the last call.
local function choices()
  local seen = {}
  for _, e in ipairs(ui.events("NameCombo")) do
    if e.event == "SelChange" then
      seen[#seen + 1] = "SelChange"
    elseif e.event == "Reposition" then
      seen[#seen + 1] = string.format("Reposition %d %d", e.args[1], e.args[2])
    end
  end
  return table.concat(seen, ";")
end

local function expect(what, wanted, got)
  assert(got == wanted, string.format("%s: expected %s, got %s", what, tostring(wanted), tostring(got)))
end

-- The master starts on record 1, Olav, the 15th name: the window ends with the file.
local shown, selected = rows()
expect("rows at start", "Mads,Nina,Olav,Petra,Quinn,Rolf,Siri,Tor", shown)
expect("selected at start", 2, selected)
expect("text at start", "Olav", trim(NameCombo.Text))
ui.events()

-- A typed prefix scrolls the list to the first name it begins without choosing it.
ui.focus(NameCombo)
ui.type("Ka")
shown, selected = rows()
expect("rows after Ka", "Karl,Lena,Mads,Nina,Olav,Petra,Quinn,Rolf", shown)
expect("selected after Ka", nil, selected)
expect("master after Ka", 1, m:RecNo("People"))
expect("no choice while typing", "", choices())

-- Opening the list chooses the record found: the master moves to Karl (record 3).
ui.dropdown(NameCombo)
shown, selected = rows()
expect("selected when dropped", 0, selected)
expect("master when dropped", 3, m:RecNo("People"))
expect("text when dropped", "Karl", trim(NameCombo.Text))
expect("age when dropped", "71", trim(AgeCombo.Text))
expect("events when dropped", "SelChange;Reposition 3 1", choices())

-- Keys in the dropped list choose records in NAME order.
local keys = {
  {"Down", 11, "Lena", "Karl,Lena,Mads,Nina,Olav,Petra,Quinn,Rolf", 1, "SelChange;Reposition 11 3"},
  {"End", 9, "Tor", "Mads,Nina,Olav,Petra,Quinn,Rolf,Siri,Tor", 7, "SelChange;Reposition 9 11"},
  {"Down", 9, "Tor", "Mads,Nina,Olav,Petra,Quinn,Rolf,Siri,Tor", 7, ""},
  {"Up", 5, "Siri", "Mads,Nina,Olav,Petra,Quinn,Rolf,Siri,Tor", 6, "SelChange;Reposition 5 9"},
  {"Home", 4, "Ada", "Ada,Brian,Carla,Dora,Edgar,Fiona,Gus,Hilde", 0, "SelChange;Reposition 4 5"},
}
for _, step in ipairs(keys) do
  local key, record, text, window, row, events = table.unpack(step)
  ui.key(key)
  shown, selected = rows()
  expect(key .. " record", record, m:RecNo("People"))
  expect(key .. " text", text, trim(NameCombo.Text))
  expect(key .. " rows", window, shown)
  expect(key .. " selected", row, selected)
  expect(key .. " events", events, choices())
end

-- A click on the fourth row (Dora, record 16) chooses it.
local combo = ui.window(NameCombo)
local fieldHeight = combo.rect[4] - combo.rect[2]
ui.click(NameCombo, 20, fieldHeight + 1 + 3 * combo.itemheight + combo.itemheight // 2)
shown, selected = rows()
expect("clicked record", 16, m:RecNo("People"))
expect("clicked text", "Dora", trim(NameCombo.Text))
expect("clicked age", "52", trim(AgeCombo.Text))
expect("clicked selected", 3, selected)
expect("clicked events", "SelChange;Reposition 16 4", choices())
ui.closeup(NameCombo)

-- Names are capitalised; the handler capitalises what is typed, and that is searched for.
-- (Searched for as typed, "ed" sorts after every name and the list would show its start.)
function NameCombo_LookUp(text, replacement)
  return (text:gsub("^%l", string.upper))
end
NameCombo.SelStart = 0
NameCombo.SelLength = 20
ui.type("ed")
shown, selected = rows()
expect("rows after ed", "Edgar,Fiona,Gus,Hilde,Ivan,Jorun,Karl,Lena", shown)
expect("text after ed", "ed", trim(NameCombo.Text))
expect("master after ed", 16, m:RecNo("People"))
ui.dropdown(NameCombo)
expect("master after dropping on ed", 8, m:RecNo("People"))
expect("text after dropping on ed", "Edgar", trim(NameCombo.Text))
print("list done", m:RecNo("People"), trim(NameCombo.Text), trim(AgeCombo.Text))
--> print list done	8	Edgar	33
