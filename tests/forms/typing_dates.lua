-- A date picture DD.MM.CCYY on an appended record: the digits typed one by one are kept in the
-- combo and not written while the date is incomplete; the field takes the date the moment it is
-- a valid date. Leaving the combo with an invalid date says so once and keeps the focus there,
-- or, if the user chooses, goes back to the date the record holds. Never a box per keystroke.
local m = VelkMaster1
local function born() return m:Field("People", "BORN") end

m:Append("People")
ui.focus(BornCombo)
for _, digit in ipairs({"0", "4", "1", "2", "1", "9", "9"}) do
  ui.type(digit)
  assert(born() == "        ", digit .. ": the field already holds " .. born())
end
assert(#ui.messageboxes() == 0)
ui.type("9")
assert(BornCombo.Text == "19991204" and born() == "19991204", born())

-- A date that is no date (31 February) stays in the combo, the field keeps the last good one.
BornCombo.SelStart = 0
BornCombo.SelLength = 10
ui.type("31022001")
assert(ui.window(BornCombo).text == "31.02.2001", ui.window(BornCombo).text)
assert(born() == "19991204", born())
assert(#ui.messageboxes() == 0)

-- Leaving: one report, in plain words; OK keeps the focus in the date to correct it.
ui.focus(NameCombo)
local boxes = ui.messageboxes()
assert(#boxes == 1, #boxes)
assert(boxes[1].text:find('"31.02.2001" is not a valid date'), boxes[1].text)
assert(ui.window(ui.window(BornCombo).children[1].window).focus, "the date keeps the focus")
BornCombo.SelStart = 0
BornCombo.SelLength = 2
ui.type("28")
assert(born() == "20010228", born())
ui.focus(NameCombo)
assert(#ui.messageboxes() == 0)

-- Cancel goes back to the date the record holds.
ui.focus(BornCombo)
BornCombo.SelStart = 3
BornCombo.SelLength = 2
ui.type("1")
assert(born() == "20010228", born())
ui.answer("cancel")
ui.focus(NameCombo)
assert(#ui.messageboxes() == 1)
assert(ui.window(BornCombo).text == "28.02.2001", ui.window(BornCombo).text)

-- Emptying the date clears the field.
ui.focus(BornCombo)
BornCombo.SelStart = 0
BornCombo.SelLength = 10
ui.key("Delete")
assert(born() == "        ", born())
ui.focus(NameCombo)
assert(#ui.messageboxes() == 0)
-- Moving to another record with a half-typed date: the record keeps its date, and the user
-- is told once that the typed one was not stored.
ui.focus(BornCombo)
BornCombo.SelStart = 0
BornCombo.SelLength = 10
ui.type("0703")
m:GoTo("People", 2)
ui.idle()
boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == 'BornCombo: "07.03.____" is not a valid date, so it was not stored.',
       boxes[1] and boxes[1].text)
m:GoTo("People", 3)
assert(born() == "        ", born())
ui.focus(NameCombo)
assert(#ui.messageboxes() == 0)

-- Over a default date (today's) the typed digits are not completed from it: "31" of a new
-- date is no date yet, and neither is "31 Feb".
m:GoTo("People", 1)
assert(m:Field("People", "DUE") == "20260315")
ui.focus(DueCombo)
DueCombo.SelStart = 0
DueCombo.SelLength = 11
ui.type("31")
assert(ui.window(DueCombo).text == "31 ___ ____", ui.window(DueCombo).text)
ui.type("feb")
assert(m:Field("People", "DUE") == "20260315", m:Field("People", "DUE"))
ui.type("2001")
assert(m:Field("People", "DUE") == "20260315", m:Field("People", "DUE"))
DueCombo.SelStart = 0
DueCombo.SelLength = 11
ui.type("28feb2001")
assert(m:Field("People", "DUE") == "20010228", ui.window(DueCombo).text .. " / " .. m:Field("People", "DUE"))
-- Emptied, the date is empty in the field, not the default.
DueCombo.SelStart = 0
DueCombo.SelLength = 11
ui.key("Delete")
assert(m:Field("People", "DUE") == "        ", m:Field("People", "DUE"))
ui.focus(NameCombo)
assert(#ui.messageboxes() == 0)
print("dates done", m:RecNo("People"))
--> print dates done	1
