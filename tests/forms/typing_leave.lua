-- A half-typed date left by clicking a record-action button: the box comes before the click
-- does anything. OK keeps the record, and the focus in the date to correct it (no move, no
-- Click); Cancel puts the record's date back and the move goes on. One box each time.
local m = VelkMaster1
local function born() return m:Field("People", "BORN") end
local function shown() return ui.window(BornCombo).text end
local clicks = 0
function NextButton_Click() clicks = clicks + 1 end
local function halfType()
  ui.focus(BornCombo)
  BornCombo.SelStart = 0
  BornCombo.SelLength = 10
  ui.type("0703")
  assert(shown() == "07.03.____", shown())
end

assert(m:RecNo("People") == 1 and born() == "19700312", born())
halfType()
ui.answer("ok")
ui.click(NextButton, 10, 10)
ui.idle()
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text:find('"07.03.____" is not a valid date', 1, true), #boxes)
assert(m:RecNo("People") == 1, "the click moved the record to " .. m:RecNo("People"))
assert(clicks == 0, "Click fired " .. clicks .. " times")
assert(ui.window(ui.window(BornCombo).children[1].window).focus, "the date keeps the focus")
assert(shown() == "07.03.____" and born() == "19700312", shown() .. " / " .. born())
-- Corrected, the click goes through and the date is stored.
ui.type("1971")
ui.click(NextButton, 10, 10)
ui.idle()
assert(#ui.messageboxes() == 0)
assert(clicks == 1 and m:RecNo("People") == 2, clicks .. " / " .. m:RecNo("People"))
m:GoTo("People", 1)
assert(born() == "19710307", born())

-- Cancel: the record keeps its date and the move goes on.
halfType()
ui.answer("cancel")
ui.click(NextButton, 10, 10)
ui.idle()
assert(#ui.messageboxes() == 1)
assert(clicks == 2 and m:RecNo("People") == 2, clicks .. " / " .. m:RecNo("People"))
m:GoTo("People", 1)
assert(born() == "19710307" and shown() == "07.03.1971", shown() .. " / " .. born())
print("leave done", born())
--> print leave done	19710307
