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

print("contacts", m:RecNo("Customers"), BalanceCombo.Text, BirthdayCombo.Text)
