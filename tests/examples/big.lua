-- The big example's form over 3000 generated customers (the test's count): the list shows
-- each customer's name and number, pages through its own cursor without moving the master,
-- and the navigation buttons and keys move the master.
local m = VelkMaster1
local function trim(s) return (s:gsub("%s+$", "")) end
local function rows() return ui.window(CustomerList).items end

assert(m:RecCount("Customers") == 3000, m:RecCount("Customers"))
assert(m:RecNo("Customers") == 174, m:RecNo("Customers"))
assert(trim(NameCombo.Text) == "Adams, Ada", NameCombo.Text)
assert(rows()[1] == "Adams, Ada 174", rows()[1])

-- Scrolling the list moves its window only; the master stays on the first customer.
ui.scroll(CustomerList, "bottom")
assert(rows()[#rows()] == "Zimmerman, Zachary 2534", rows()[#rows()])
ui.scroll(CustomerList, "thumbposition", 500)
assert(rows()[1] == "Morgan, Nathan 1530", rows()[1])
assert(m:RecNo("Customers") == 174, m:RecNo("Customers"))

ui.click(BottomButton, 10, 10)
assert(m:RecNo("Customers") == 2534, m:RecNo("Customers"))
assert(trim(NameCombo.Text) == "Zimmerman, Zachary", NameCombo.Text)

-- Up moves the master to the previous customer by name; the form's KeyUp handler shows it.
ui.focus(CustomerList)
ui.key("Up")
assert(m:RecNo("Customers") == 2304, m:RecNo("Customers"))
assert(Status.Caption == "Record 2304 of 3000", Status.Caption)
