-- With no master on the form the Data page offers only "<none>", and the button's own data
-- source stays in the field.
local ran = false
ui.ondialog(function()
  local frame = ui.dialog()
  if not frame then return false end
  ran = true
  frame:page(2)
  local items = frame:item(361):items()
  assert(#items == 1 and items[1] == "<none>", table.concat(items, ","))
  assert(frame:item(361):text() == "CUSTOMER", frame:item(361):text())
  ui.screenshot("button_pages_alone-data.png")
  frame:cancel()
  return false
end)
ui.properties(Step)
assert(ran, "the property frame did not open")
print("alone done")
--> print alone done
