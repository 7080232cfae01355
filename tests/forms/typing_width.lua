-- A combo bound to CODE, a C(8) field, takes no more than eight characters: typing past the
-- width is refused with a beep, a paste is cut at the width with a beep, and what the combo
-- shows is what the field holds.
local m = VelkMaster1
local function code() return (m:Field("People", "CODE"):gsub("%s+$", "")) end

assert(CodeCombo.MaxLength == 8, CodeCombo.MaxLength)
ui.focus(CodeCombo)
CodeCombo.SelStart = 0
CodeCombo.SelLength = 8
ui.type("ABCDEFGHIJKL")
assert(CodeCombo.Text == "ABCDEFGH", CodeCombo.Text)
assert(code() == "ABCDEFGH", code())
assert(ui.beeps() == 4)

-- Typing over a selection within the width is taken.
CodeCombo.SelStart = 7
CodeCombo.SelLength = 1
ui.type("Z")
assert(code() == "ABCDEFGZ" and ui.beeps() == 0, code())

-- A paste is cut at the width, once, with one beep; a line break ends it.
ui.clipboard("12345\r\nsecond line")
CodeCombo.SelStart = 4
CodeCombo.SelLength = 4
ui.key("v", {"ctrl"})
assert(CodeCombo.Text == "ABCD1234", CodeCombo.Text)
assert(code() == "ABCD1234" and ui.beeps() == 1, code())
CodeCombo.SelStart = 0
CodeCombo.SelLength = 8
ui.key("v", {"ctrl"})
assert(code() == "12345" and ui.beeps() == 0, code())

-- MaxLength set lower than the field holds is kept.
CodeCombo.MaxLength = 3
assert(CodeCombo.MaxLength == 3, CodeCombo.MaxLength)
CodeCombo.SelStart = 0
CodeCombo.SelLength = 8
ui.type("WXYZ")
assert(code() == "WXY" and ui.beeps() == 1, code())
CodeCombo.MaxLength = 200
assert(CodeCombo.MaxLength == 8, CodeCombo.MaxLength)
print("width done", code())
--> print width done	WXY
