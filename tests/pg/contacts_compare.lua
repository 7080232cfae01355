-- What the contacts form's controls show through a walk of moves that read (the form over a
-- server table must show exactly what it shows over the data file): printed, and compared
-- between the two runs by the test.
local m = VelkMaster1
local function show(where)
  local list = ui.window(CustomerList)
  local rows = {}
  for i, item in ipairs(list.items) do rows[#rows + 1] = item end
  print(where, m:RecNo("Customers"), m:RecCount("Customers"), Status.Caption, NameCombo.Text, StateCombo.Text,
        PhoneCombo.Text, BalanceCombo.Text, BirthdayCombo.Text, list.selected[1], table.concat(rows, "|"))
end
show("start")
m:Skip("Customers", 1)
show("skip")
m:GoBottom("Customers")
show("bottom")
for _, button in ipairs({"TopButton", "NextButton", "NextPageButton", "NextPageButton", "PrevButton", "PrevPageButton", "BottomButton", "PrevPageButton"}) do
  ui.click(_G[button], 10, 10)
  show(button)
end
local rowHeight = ui.window(CustomerList).itemheight
ui.click(CustomerList, 20, 3 * rowHeight + rowHeight // 2)
show("third row clicked")
ui.dropdown(StateCombo)
local states = ui.window(StateCombo)
print("states", states.selected[1], table.concat(states.items, "|"))
ui.closeup(StateCombo)
ui.ondialog(function(dialog)
  dialog:item(1001):set_text("Zimmerman")
  dialog:ok()
end)
ui.click(SearchButton, 10, 10)
ui.ondialog(nil)
show("search")
m:SetTag("Customers", "BIRTHDAY")
m:GoTop("Customers")
show("birthday order")
