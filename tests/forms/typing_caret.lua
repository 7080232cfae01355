-- The field's padding never traps the caret: the combo shows the value without the blanks the
-- file pads it with, End goes to the end of the text, a click beyond the text puts the caret
-- at its end, typing there lands right after the text, and Tab into a combo selects its text.
local m = VelkMaster1
local function field(name) return m:Field("People", name) end
local function selection(combo) return ui.window(ui.window(combo).children[1].window).selection end

assert(NameCombo.Text == "Adams, Ada", "[" .. NameCombo.Text .. "]")
ui.focus(NameCombo)
ui.key("End")
assert(NameCombo.SelStart == 10 and NameCombo.SelLength == 0, NameCombo.SelStart)

-- A click far right of the short text and of the empty one.
ui.click(CodeCombo, 150, 12)
assert(CodeCombo.SelStart == 4, CodeCombo.SelStart)
ui.type("X")
assert(field("CODE") == "AB12X   ", "[" .. field("CODE") .. "]")
m:GoTo("People", 2)
assert(CodeCombo.Text == "", "[" .. CodeCombo.Text .. "]")
ui.click(CodeCombo, 150, 12)
assert(CodeCombo.SelStart == 0, CodeCombo.SelStart)
ui.type("TEX")
assert(field("CODE") == "TEX     ", "[" .. field("CODE") .. "]")

-- Tab from the name enters the city with its whole text selected.
ui.focus(NameCombo)
ui.key("Tab")
local s = selection(CityCombo)
assert(s[1] == 0 and s[2] == #"York", s[1] .. "-" .. s[2])
ui.type("Hull")
assert(field("CITY") == "Hull        ", "[" .. field("CITY") .. "]")
print("caret done", field("CODE"))
--> print caret done	TEX     
