-- The contacts demo over its generated data: the master's counts, the bound combos' texts
-- after moves by the master and by the navigation buttons, and the status caption that the
-- demo's Reposition handler writes.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

assert(m:IsOpen("Customers") and m:IsOpen("States") and m:IsOpen("Orders"))
assert(m:RecCount("Customers") == 2000, m:RecCount("Customers"))
assert(m:RecCount("States") == 50, m:RecCount("States"))
assert(m:RecCount("Orders") == 20000, m:RecCount("Orders"))

-- The master starts on the first customer by name.
assert(m:RecNo("Customers") == 174, m:RecNo("Customers"))
assert(trim(NameCombo.Text) == "Adams, Ada", NameCombo.Text)
assert(trim(StateCombo.Text) == "Nevada", StateCombo.Text)
assert(PhoneCombo.Text == "2289461992", PhoneCombo.Text)

m:Skip("Customers", 1)
assert(m:RecNo("Customers") == 298, m:RecNo("Customers"))
assert(trim(StateCombo.Text) == "Rhode Island", StateCombo.Text)
assert(PhoneCombo.Text == "7158398333", PhoneCombo.Text)

m:GoBottom("Customers")
assert(m:RecNo("Customers") == 1952, m:RecNo("Customers"))
assert(trim(NameCombo.Text) == "Zimmerman, Zachary", NameCombo.Text)

-- The Top button goes back to the first customer by name.
ui.click(TopButton, 10, 10)
assert(m:RecNo("Customers") == 174, m:RecNo("Customers"))
assert(trim(NameCombo.Text) == "Adams, Ada", NameCombo.Text)

-- A click on the list's second row selects that customer; the demo's Reposition handler
-- writes the position into the status button.
local rowHeight = ui.window(CustomerList).itemheight
ui.click(CustomerList, 20, rowHeight + rowHeight // 2)
assert(m:RecNo("Customers") == 298, m:RecNo("Customers"))
assert(Status.Caption == "Record 298 of 2000", Status.Caption)

print("contacts", m:RecNo("Customers"), BalanceCombo.Text, BirthdayCombo.Text)
