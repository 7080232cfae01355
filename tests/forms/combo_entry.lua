-- Typing into combos bound to a date, a phone and an amount field of the master's current
-- record: each keystroke goes through the combo's format, the field holds the value at once,
-- and the record keeps it when the master moves away and back.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function field(name) return trim(m:Field("People", name)) end

assert(m:IsOpen("People"))
m:GoTo("People", 2)
assert(field("BORN") == "", field("BORN"))

-- A date: the digits fill the picture, the field takes the stored CCYYMMDD form.
ui.focus(BornCombo)
ui.type("04121999")
assert(BornCombo:ValidDate())
assert(field("BORN") == "19990412", field("BORN"))

-- A phone number kept as it is shown; a letter the mask refuses changes nothing.
ui.focus(PhoneCombo)
ui.type("555x1234567")
assert(field("PHONE") == "(555) 123-4567", field("PHONE"))
ui.key("Backspace")
-- Shown as it is, the number keeps the prompt character in the emptied place.
assert(field("PHONE") == "(555) 123-456_", field("PHONE"))

-- An amount: digits, the decimal point and the decimals; the field is numeric.
ui.focus(AmountCombo)
AmountCombo.SelStart = 0
AmountCombo.SelLength = 20
ui.type("1234.5")
assert(tonumber(field("AMOUNT")) == 1234.5, field("AMOUNT"))

m:GoTo("People", 1)
assert(trim(PhoneCombo.Text) == "(555) 000-1111", PhoneCombo.Text)
m:GoTo("People", 2)
assert(field("BORN") == "19990412" and field("PHONE") == "(555) 123-456_" and tonumber(field("AMOUNT")) == 1234.5,
       "the record kept what was typed")
-- The pointer resting on a combo shows its tip just below the pointer, in the pale yellow of the
-- list's and the button's tips.
ui.move(PhoneCombo, 40, 10)
ui.advance(600)
local r, g, b = ui.pixel(42, 32, PhoneCombo)
assert(r == 255 and g == 255 and b == 128, string.format("%d %d %d", r, g, b))
print("entered", trim(BornCombo.Text), trim(PhoneCombo.Text), trim(AmountCombo.Text))
--> print entered	19990412	(555) 123-456_	1234.50
