-- A DefaultDate never shows a date the record does not hold: an appended record's date combo
-- shows the empty picture while its field is blank, the record stays blank (and is not kept
-- when left untouched), and a date typed into it is written as typed.
local m = VelkMaster1
local function due() return m:Field("People", "DUE") end
local function shown() return ui.window(DueCombo).text end
local records = m:RecCount("People")

m:Append("People")
assert(due() == "        " and shown() == "__ ___ ____", shown() .. " / " .. due())
assert(DueCombo.Text == "        ", DueCombo.Text)
-- Left untouched, the appended record goes.
m:GoTo("People", 1)
assert(m:RecCount("People") == records, m:RecCount("People"))

-- An existing record with a blank date shows it blank too, and moving over it writes nothing.
m:GoTo("People", 2)
assert(due() == "        " and shown() == "__ ___ ____", shown() .. " / " .. due())
assert(not m:Changed("People"))
m:Append("People")
ui.focus(DueCombo)
-- A click into the middle of the empty date, then typing: the date fills from its start.
DueCombo.SelStart = 5
DueCombo.SelLength = 0
ui.type("05mar2027")
assert(due() == "20270305" and shown() == "05 Mar 2027", shown() .. " / " .. due())
m:Flush("People")
assert(m:RecCount("People") == records + 1)
print("default date done", m:Field("People", "DUE"))
--> print default date done	20270305
