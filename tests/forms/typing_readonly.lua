-- A read-only data source: its combos take no typing. The first key that would change a value
-- is refused with one report that says why; later ones only beep; the combo and the file keep
-- the value, and the edit field shows it is read-only.
local m = VelkMaster1
local function field(name) return (m:Field("People", name):gsub("%s+$", "")) end
local ES_READONLY = 0x0800

local edit = ui.window(ui.window(NameCombo).children[1].window)
assert(edit.style & ES_READONLY ~= 0, "the edit field is read-only")
ui.focus(NameCombo)
ui.key("End")
ui.type("xy")
local boxes = ui.messageboxes()
assert(#boxes == 1, #boxes)
assert(boxes[1].text == "NameCombo: the data source People is read-only, so its records cannot be changed here.",
       boxes[1].text)
assert(ui.beeps() == 2)
ui.key("Backspace")
ui.key("Delete", {"shift"})
ui.clipboard("pasted")
ui.key("v", {"ctrl"})
ui.key("z", {"ctrl"})
assert(#ui.messageboxes() == 0)
assert(ui.beeps() == 4)
assert(NameCombo.Text == "Adams, Ada" and field("NAME") == "Adams, Ada", NameCombo.Text)

-- Each combo of the source says it once; moving about and copying still work.
ui.focus(AmountCombo)
ui.type("-5")
assert(#ui.messageboxes() == 1)
assert(tonumber(field("AMOUNT")) == 12.5, field("AMOUNT"))
m:GoTo("People", 2)
assert(NameCombo.Text == "Brown", NameCombo.Text)
ui.focus(NameCombo)
ui.key("a", {"ctrl"})
ui.key("c", {"ctrl"})
assert(ui.clipboard() == "Brown", ui.clipboard())
-- A list in value mode: choosing a row writes nothing, the choice goes, and it says why once.
ui.click(CityList, 20, 20)
ui.click(CityList, 20, 5)
boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == "CityList: the data source People is read-only, so its records cannot be changed here.",
       #boxes)
assert(field("CITY") == "York", field("CITY"))
assert(#ui.window(CityList).selected == 0)
print("read-only done", field("NAME"), m:Changed("People"))
--> print read-only done	Brown	false
