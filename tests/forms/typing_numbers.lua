-- Negative amounts typed as people type them: the minus first or last, over the whole value or
-- into an empty one; the file always holds the sign the combo shows. The amount shows its
-- sign as a trailing minus («1,234.50-»).
local m = VelkMaster1
local function amount() return tonumber(m:Field("People", "AMOUNT")) end
local function shown() return ui.window(AmountCombo).text end

local function retype(text)
  AmountCombo.SelStart = 0
  AmountCombo.SelLength = 20
  ui.type(text)
end

ui.focus(AmountCombo)
for _, row in ipairs({
  {"-1234.5", "1,234.50-", -1234.5},
  {"1234.5-", "1,234.50-", -1234.5},
  {"-0.5", "0.50-", -0.5},
  {"77", " 77.00", 77},
  {"-", "0.00-", 0},
}) do
  retype(row[1])
  assert(shown() == row[2], row[1] .. " shows " .. shown())
  assert(amount() == row[3], row[1] .. " stored " .. m:Field("People", "AMOUNT"))
end

-- The minus stays while the digits after it change, and a second minus takes it away.
retype("-5")
ui.key("Backspace")
ui.type("7")
assert(shown() == "7.00-" and amount() == -7, shown())
ui.type("-")
assert(shown() == " 7.00" and amount() == 7, shown())

-- Deleting the whole of a number shown with its trailer empties it: zero, never "-." or ".".
retype("-42")
AmountCombo.SelStart = 0
AmountCombo.SelLength = 20
ui.key("Delete")
assert(shown() == " 0.00" and amount() == 0, shown() .. " / " .. m:Field("People", "AMOUNT"))
assert(AmountCombo.Text == "", AmountCombo.Text)

-- The record keeps the typed sign when the master moves away and back.
retype("-99.99")
m:GoTo("People", 2)
m:GoTo("People", 1)
assert(shown() == "99.99-" and amount() == -99.99, shown())
-- A number longer than the field has room for: once the seven integer digits are full the
-- caret moves past the point, two digits fill the decimals, and each key after that is
-- refused with a beep, not dropped in silence.
ui.beeps()
retype("123456789012")
assert(shown() == " 1,234,567.89" and amount() == 1234567.89, shown())
assert(ui.beeps() == 3, "beeps")
retype("-99.99")
assert(#ui.messageboxes() == 0)
print("numbers done", m:Field("People", "AMOUNT"))
--> print numbers done	    -99.99
