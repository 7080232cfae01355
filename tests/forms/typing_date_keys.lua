-- Single keys on a date whose every position is filled (picture DD MMM CCYY): a digit typed
-- over the day replaces it, a Delete closes up the day alone, a letter over the month name
-- names another month; the other groups never move. Leaving an invalid date says so once,
-- and Ctrl+Z undoes the whole last run of typing, in a date as in a text field.
local m = VelkMaster1
local function due() return m:Field("People", "DUE") end
local function shown() return ui.window(DueCombo).text end
m:SetField("People", "DUE", "19490930")
m:Flush("People")

ui.focus(DueCombo)
ui.key("Home")
ui.type("1")
assert(shown() == "10 Sep 1949" and due() == "19490910", shown() .. " / " .. due())
ui.key("z", {"ctrl"})
assert(shown() == "30 Sep 1949" and due() == "19490930", shown() .. " / " .. due())

-- Delete takes the digit out of the day only; the date is not one until the day is whole.
ui.key("Home")
ui.key("Delete")
assert(shown() == "0_ Sep 1949" and due() == "19490930", shown() .. " / " .. due())
ui.type("2")
assert(shown() == "20 Sep 1949" and due() == "19490920", shown() .. " / " .. due())

-- A letter over the month name: the first month it begins, written at once.
DueCombo.SelStart = 3
DueCombo.SelLength = 0
ui.type("o")
assert(shown() == "20 Oct 1949" and due() == "19491020", shown() .. " / " .. due())

-- Leaving a half-cleared day: one box, and none more when the record then moves on.
ui.key("Home")
ui.key("Delete")
ui.key("Tab")
ui.idle()
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text:find('"0_ Oct 1949" is not a valid date'), #boxes)
m:GoTo("People", 2)
ui.idle()
assert(#ui.messageboxes() == 0)
m:GoTo("People", 1)
assert(shown() == "20 Oct 1949" and due() == "19491020", shown() .. " / " .. due())

-- Ctrl+Z undoes the whole typed date, not its last digit, and the field follows.
ui.focus(DueCombo)
ui.key("a", {"ctrl"})
ui.type("15nov1950")
assert(shown() == "15 Nov 1950" and due() == "19501115", shown() .. " / " .. due())
ui.key("z", {"ctrl"})
assert(shown() == "20 Oct 1949" and due() == "19491020", shown() .. " / " .. due())
-- So in a text field: a word typed is undone whole; a caret moved in between starts a new edit.
ui.focus(NameCombo)
ui.key("End")
ui.type("na")
ui.key("Home")
ui.type("Dr ")
assert(NameCombo.Text == "Dr Adams, Adana", NameCombo.Text)
ui.key("z", {"ctrl"})
assert(NameCombo.Text == "Adams, Adana", NameCombo.Text)
assert(#ui.messageboxes() == 0)
print("date keys done", due())
--> print date keys done	19491020
