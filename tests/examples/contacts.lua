-- The contacts demo over its generated data: the master's counts, the bound combos' texts
-- after moves by the master and by the navigation buttons, and the status caption that the
-- demo's Reposition handler writes.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

assert(m:IsOpen("Customers") and m:IsOpen("States") and m:IsOpen("Orders"))
assert(m:RecCount("Customers") == 2000, m:RecCount("Customers"))
assert(m:RecCount("States") == 50, m:RecCount("States"))
assert(m:RecCount("Orders") == 20000, m:RecCount("Orders"))

-- What the demo's screenshot shows, checked along scan lines: the colours of the pixels
-- (x0, y) to (x1, y) of a control's client area, every `step`th one (each ui.pixel reads the
-- whole screen, so the test reads few), and how many of them pass `test`.
local function line(target, x0, x1, y, step)
  local pixels = {}
  for x = x0, x1, step or 1 do
    pixels[#pixels + 1] = {ui.pixel(x, y, target)}
  end
  return pixels
end
local function count(pixels, test)
  local n = 0
  for _, p in ipairs(pixels) do
    if test(p[1], p[2], p[3]) then n = n + 1 end
  end
  return n
end
local function is(r0, g0, b0) return function(r, g, b) return r == r0 and g == g0 and b == b0 end end
local function dark(r, g, b) return r < 64 and g < 64 and b < 64 end
local function light(r, g, b) return r > 200 and g > 200 and b > 200 end
local highlight, face, shadow, black = is(0, 0, 128), is(192, 192, 192), is(128, 128, 128), is(0, 0, 0)
local rowHeight = ui.window(CustomerList).itemheight
local middle = rowHeight // 2

-- The selected first row of the list is highlighted to its right end, with light text.
local strip = line(CustomerList, 120, 190, middle, 10)
assert(count(strip, highlight) == #strip, count(strip, highlight))
assert(count(line(CustomerList, 2, 60, middle), light) > 0)
-- The second row is not highlighted, and its text is dark.
assert(count(line(CustomerList, 120, 190, rowHeight + middle, 10), highlight) == 0)
assert(count(line(CustomerList, 2, 60, rowHeight + middle, 2), dark) > 0)
-- At the first record Top is disabled: its icon is drawn in the shadow colour, never black;
-- Next is enabled, with a black icon. Both have the button face around the icon.
local top, nextIcon = line(TopButton, 6, 29, 16), line(NextButton, 6, 29, 16, 2)
assert(count(top, black) == 0 and count(top, shadow) > 0 and count(top, face) > #top // 2)
assert(count(nextIcon, black) > 0 and count(nextIcon, shadow) == 0 and count(nextIcon, face) > #nextIcon // 2)
-- The phone combo shows its text.
assert(count(line(PhoneCombo, 3, 60, 10, 2), dark) > 0)
-- The balance, an amount, lines up at the right of its field: dark pixels only in the right part.
local balance = ui.window(BalanceCombo).client[3]
assert(count(line(BalanceCombo, 3, balance // 2, 10, 2), dark) == 0)
assert(count(line(BalanceCombo, balance // 2, balance - 22, 10), dark) > 0)
-- The buttons' tips are words.
assert(PrevPageButton.ToolTipText == "Previous page" and NextPageButton.ToolTipText == "Next page")
assert(CustomerList.ToolTipText == "Customers", CustomerList.ToolTipText)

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
ui.click(CustomerList, 20, rowHeight + rowHeight // 2)
assert(m:RecNo("Customers") == 298, m:RecNo("Customers"))
assert(Status.Caption == "Record 298 of 2000", Status.Caption)

-- The status, the list and the combos stay in step with the file through every navigation
-- button, a search, an undo and an append.
local function inStep(where)
  local name = trim(m:Field("Customers", "NAME"))
  assert(Status.Caption == string.format("Record %d of %d", m:RecNo("Customers"), m:RecCount("Customers")),
         where .. ": status " .. Status.Caption)
  local list = ui.window(CustomerList)
  local row = list.selected[1]
  assert(row and trim(list.items[row + 1]) == name, where .. ": the list highlights " .. tostring(row and list.items[row + 1]))
  assert(trim(NameCombo.Text) == name, where .. ": the name combo shows " .. NameCombo.Text)
  local categories = ui.window(CategoryList)
  local category = categories.selected[1] and categories.items[categories.selected[1] + 1] or ""
  assert(category == trim(m:Field("Customers", "CATEGORY")), where .. ": the category list shows '" .. category .. "'")
end
inStep("start")
-- The state combo's dropped list highlights the customer's state, and its scroll bar (50 states
-- in eight rows) is there: the arrow's glyph at the list's top right.
ui.dropdown(StateCombo)
local states = ui.window(StateCombo)
assert(states.selected[1] and trim(states.items[states.selected[1] + 1]) == trim(m:Field("Customers", "STATE")),
       "the dropped state list highlights " .. tostring(states.selected[1]))
local field = ui.window(StateCombo).client
local arrowGlyph = false
for y = field[4] + 4, field[4] + 14 do
  local r, g, b = ui.pixel(field[3] - 9, y, StateCombo)
  if dark(r, g, b) then arrowGlyph = true end
end
assert(arrowGlyph, "no scroll bar in the dropped state list")
ui.closeup(StateCombo)
-- The drop chose the state the customer has: the record holds what it held, nothing to save.
assert(not ui.window(FlushButton).enabled, "opening the state list made an edit")
inStep("state list closed")
for _, button in ipairs({"NextButton", "NextPageButton", "BottomButton", "PrevButton", "PrevPageButton", "TopButton"}) do
  ui.click(_G[button], 10, 10)
  inStep(button)
end
ui.ondialog(function(dialog)
  dialog:item(1001):set_text("Zimmerman")
  dialog:ok()
end)
ui.click(SearchButton, 10, 10)
ui.ondialog(nil)
assert(trim(m:Field("Customers", "NAME")):find("^Zimmerman"), m:Field("Customers", "NAME"))
inStep("search")
ui.focus(NameCombo)
ui.type("x")
ui.click(UndoButton, 10, 10)
inStep("undo")
local count = m:RecCount("Customers")
ui.click(AppendButton, 10, 10)
assert(m:RecCount("Customers") == count + 1)
inStep("append")
ui.click(UndoButton, 10, 10)
assert(m:RecCount("Customers") == count) -- an append left blank and undone is not kept
inStep("append undone")

print("contacts", m:RecNo("Customers"), BalanceCombo.Text, BirthdayCombo.Text)
