-- The combo's General, Data for Edit and Data for ListBox pages over a master with CUSTOMER and
-- ORDERS, the list portion bound to CUSTOMER: each Data page leaves out the other portion's data
-- source, a page shown again after the other one refills with the texts it showed kept, no
-- chosen data source leaves only "<None>" for the field, and the General page refuses a
-- MaxLength above 65000.
local function same(got, wanted)
  local shown = table.concat(got, ",")
  assert(#got == #wanted, shown)
  for i = 1, #wanted do assert(got[i] == wanted[i], shown) end
end

local ran = false
ui.ondialog(function()
  local frame = ui.dialog()
  if not frame then return false end
  ran = true

  -- General: MaxLength 70000 is refused before it reaches the combo.
  assert(frame:item(208):text() == "256", frame:item(208):text())
  assert(frame:item(205):text() == "names", frame:item(205):text())
  ui.screenshot("combo-pages-general.png")
  frame:item(208):set_text("70000")
  frame:apply()
  local boxes = ui.messageboxes()
  assert(#boxes == 1 and boxes[1].text:find("between 0 and 65000"), #boxes > 0 and boxes[1].text or "no box")
  assert(Picker.MaxLength == 256, Picker.MaxLength)
  frame:item(208):set_text("256")

  -- Data for Edit: the list portion's CUSTOMER is not offered.
  frame:page(2)
  same(frame:item(208):items(), {"<None>", "ORDERS"})
  assert(frame:item(208):text() == "<None>", frame:item(208):text())
  same(frame:item(219):items(), {"<None>"})
  frame:item(208):select("ORDERS")
  same(frame:item(219):items(), {"<None>", "AGE", "NAME"})
  -- Leaving no data source chosen leaves only "<None>" for the field.
  frame:item(208):select(-1)
  same(frame:item(219):items(), {"<None>"})
  frame:item(208):select("ORDERS")
  frame:item(219):select("NAME")
  ui.screenshot("combo-pages-data-edit.png")

  -- Data for ListBox: the edit portion's applied data source is "<None>", so all three show.
  frame:page(3)
  same(frame:item(212):items(), {"<None>", "CUSTOMER", "ORDERS"})
  assert(frame:item(212):text() == "CUSTOMER", frame:item(212):text())
  assert(frame:item(214):text() == "NAME", frame:item(214):text())
  same(frame:item(214):items(), {"<None>", "AGE", "NAME"})
  same(frame:item(207):items(), {"<Natural Order>"})
  ui.screenshot("combo-pages-data-list.png")
  frame:item(212):select("<None>")
  -- Both pages apply: the edit portion goes to ORDERS, the list portion to "<None>".
  frame:apply()
  assert(#ui.messageboxes() == 0)
  assert(Picker.DataSourceEdit == "ORDERS", Picker.DataSourceEdit)
  assert(Picker.DataFieldEdit == "NAME", Picker.DataFieldEdit)
  assert(Picker.DataSourceList == "<None>", Picker.DataSourceList)

  -- Back on Data for Edit: refilled, CUSTOMER offered now, the shown texts kept.
  frame:page(2)
  same(frame:item(208):items(), {"<None>", "CUSTOMER", "ORDERS"})
  assert(frame:item(208):text() == "ORDERS", frame:item(208):text())
  assert(frame:item(219):text() == "NAME", frame:item(219):text())
  same(frame:item(219):items(), {"<None>", "AGE", "NAME"})
  -- And Data for ListBox again: ORDERS, now the edit portion's, is left out.
  frame:page(3)
  same(frame:item(212):items(), {"<None>", "CUSTOMER"})
  assert(frame:item(212):text() == "<None>", frame:item(212):text())
  frame:cancel()
  return false
end)
ui.properties(Picker)
assert(ran, "the property frame did not open")
print("combo pages done")
--> print combo pages done
