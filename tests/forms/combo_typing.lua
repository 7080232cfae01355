-- Typing into combos of a whole form: a prefix typed into a combo whose list shows the People
-- in NAME order finds the person, and opening the list chooses them, which moves the master;
-- digits typed over the selected age and Backspace go through the numeric format into the
-- record.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

assert(m:IsOpen("People"))
assert(m:RecNo("People") == 1, tostring(m:RecNo("People")))

local changes = 0
function NameCombo_Change() changes = changes + 1 end
ui.focus(NameCombo)
ui.type("Ca")
assert(changes == 2, tostring(changes))
assert(trim(NameCombo.Text) == "Ca", NameCombo.Text)
ui.dropdown(NameCombo)
ui.idle()
assert(m:RecNo("People") == 3, tostring(m:RecNo("People")))
-- The chosen name shows without the padding of its field.
assert(NameCombo.Text == "Carla", "[" .. NameCombo.Text .. "]")
-- The caret stays after what was typed, the rest of the chosen value selected: typing goes on.
assert(NameCombo.SelStart == 2 and NameCombo.SelLength == #NameCombo.Text - 2,
       NameCombo.SelStart .. " " .. NameCombo.SelLength)
-- Typed while the list is down, a prefix highlights the row it finds, and chooses nothing yet.
NameCombo.SelStart = 0
NameCombo.SelLength = 20
ui.type("Br")
local shown = ui.window(NameCombo)
assert(shown.selected[1] and trim(shown.items[shown.selected[1] + 1]) == "Brian", table.concat(shown.items, ","))
assert(m:RecNo("People") == 3, tostring(m:RecNo("People")))
NameCombo.SelStart = 0
NameCombo.SelLength = 20
ui.type("Carla")
ui.closeup(NameCombo)
assert(trim(AgeCombo.Text) == "29", AgeCombo.Text)

ui.focus(AgeCombo)
AgeCombo.SelStart = 0
AgeCombo.SelLength = 10
ui.type("7")
assert(trim(m:Field("People", "AGE")) == "7", m:Field("People", "AGE"))
ui.key("Backspace")
-- An emptied number is stored as 0.
assert(trim(m:Field("People", "AGE")) == "0", m:Field("People", "AGE"))
ui.type("77")
assert(trim(m:Field("People", "AGE")) == "77", m:Field("People", "AGE"))
print("typed", trim(NameCombo.Text), trim(AgeCombo.Text))
--> print typed	Carla	77
