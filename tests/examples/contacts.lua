-- The contacts demo over its generated data: the master's counts, the bound combos' texts
-- after moves by the master and by the navigation buttons, and the status caption that the
-- demo's Reposition handler writes.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

assert(m:IsOpen("Customers") and m:IsOpen("States") and m:IsOpen("Orders"))
assert(m:RecCount("Customers") == 2000, m:RecCount("Customers"))
assert(m:RecCount("States") == 50, m:RecCount("States"))
assert(m:RecCount("Orders") == 20000, m:RecCount("Orders"))

-- What the demo's screenshot shows, by regions. A region is every second pixel each way of
-- the rectangle [x0, x1] x [y0, y1] of a control's client area (enough for areas and icons,
-- and fast: each ui.pixel reads the whole screen); `count` tells how many of its pixels have
-- a colour for which `test` holds.
local function region(target, x0, y0, x1, y1)
  local pixels = {}
  for y = y0, y1, 2 do
    for x = x0, x1, 2 do
      pixels[#pixels + 1] = {ui.pixel(x, y, target)}
    end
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
local highlight, face, shadow, black, white = is(0, 0, 128), is(192, 192, 192), is(128, 128, 128), is(0, 0, 0), is(255, 255, 255)
local rowHeight = ui.window(CustomerList).itemheight

-- The selected first row of the list is highlighted to its right end, with light text.
local strip = region(CustomerList, 120, 1, 190, rowHeight - 2)
assert(count(strip, highlight) == #strip, count(strip, highlight))
assert(count(region(CustomerList, 2, 1, 60, rowHeight - 2), light) > 0)
-- The second row is not highlighted, and its text is dark.
local second = region(CustomerList, 2, rowHeight + 1, 120, 2 * rowHeight - 2)
assert(count(second, highlight) == 0 and count(second, dark) > 0)
-- At the first record Top is disabled: its icon is drawn in the shadow colour, never black;
-- Next is enabled, with a black icon. Both have the button face around the icon.
local top, nextIcon = region(TopButton, 4, 4, 31, 27), region(NextButton, 4, 4, 31, 27)
assert(count(top, black) == 0 and count(top, shadow) > 0 and count(top, face) > #top // 2)
assert(count(nextIcon, black) > 0 and count(nextIcon, shadow) == 0 and count(nextIcon, face) > #nextIcon // 2)
-- The phone combo shows dark text on its white edit field.
local phone = region(PhoneCombo, 3, 3, 60, 18)
assert(count(phone, white) > #phone // 2 and count(phone, dark) > 0)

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
