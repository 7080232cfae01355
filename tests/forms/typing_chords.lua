-- Control characters never reach the file: Ctrl+letter chords, Esc and a raw control character
-- typed into a combo bound to a text field change nothing; Ctrl+A selects the whole text,
-- Ctrl+Z undoes the last edit of the field (never into another record), and Esc closes a
-- dropped list without touching the value.
local m = VelkMaster1
local function field(name) return (m:Field("People", name):gsub("%s+$", "")) end
local function hasControl(s) return s:find("[%c\127]") ~= nil end

ui.focus(NameCombo)
ui.key("End")
ui.type("x")
assert(field("NAME") == "Adams, Adax", field("NAME"))
for _, letter in ipairs({"b", "e", "q", "w", "y"}) do
  ui.key(letter, {"ctrl"})
end
ui.key("Escape")
ui.type("\2\5\27\127")
assert(not hasControl(NameCombo.Text), NameCombo.Text)
assert(field("NAME") == "Adams, Adax", field("NAME"))

-- Ctrl+Z undoes the last edit; a second one takes the undo back, as a desktop field does.
ui.key("z", {"ctrl"})
assert(NameCombo.Text == "Adams, Ada", NameCombo.Text)
assert(field("NAME") == "Adams, Ada", field("NAME"))
ui.key("z", {"ctrl"})
assert(field("NAME") == "Adams, Adax", field("NAME"))
ui.key("z", {"ctrl"})

-- Ctrl+A selects the whole text; typing replaces it.
ui.key("a", {"ctrl"})
assert(NameCombo.SelStart == 0 and NameCombo.SelLength == #"Adams, Ada", NameCombo.SelStart .. "+" .. NameCombo.SelLength)
ui.type("Bo")
assert(field("NAME") == "Bo", field("NAME"))

-- What was typed into one record cannot be undone into the next one.
m:GoTo("People", 2)
ui.focus(NameCombo)
ui.key("z", {"ctrl"})
assert(field("NAME") == "Brown", field("NAME"))
assert(ui.beeps() == 1)
m:GoTo("People", 1)
assert(field("NAME") == "Bo", field("NAME"))

-- Esc in a dropped list closes it; the value stays as it was.
ui.focus(CityCombo)
ui.dropdown(CityCombo)
assert(ui.window(CityCombo).dropped)
ui.key("Escape")
assert(not ui.window(CityCombo).dropped)
assert(field("CITY") == "Leeds" and CityCombo.Text == "Leeds", CityCombo.Text)

-- No chord leaves a character below 0x20 in any format.
for _, combo in ipairs({BornCombo, AmountCombo, CodeCombo}) do
  ui.focus(combo)
  local before = combo.Text
  for _, letter in ipairs({"a", "b", "z", "e"}) do
    ui.key(letter, {"ctrl"})
  end
  ui.key("Escape")
  assert(combo.Text == before and not hasControl(combo.Text), combo.Text)
end
print("chords done", field("NAME"), field("CITY"))
--> print chords done	Bo	Leeds
