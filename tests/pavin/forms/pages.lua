-- The list's General and Data pages over a master with two data sources: the lists come from the
-- master, a chosen data source fills the field and tag lists, Apply writes DataSource before
-- DataExpr, and the General page's checks refuse what the list cannot take.
local function same(got, wanted)
  assert(#got == #wanted, table.concat(got, ","))
  for i = 1, #wanted do assert(got[i] == wanted[i], table.concat(got, ",")) end
end

local ran = false
ui.ondialog(function()
  local frame = ui.dialog()
  if not frame then return false end
  ran = true
  -- General: the loaded values.
  assert(frame:item(202):text() == "0", frame:item(202):text())
  assert(frame:item(208):text() == "names", frame:item(208):text())
  ui.screenshot("pages-general.png")

  frame:page(2)
  assert(frame:item(208):text() == "CUSTOMER", frame:item(208):text())
  assert(frame:item(219):text() == "NAME", frame:item(219):text())
  same(frame:item(208):items(), {"<None>", "CUSTOMER", "ORDERS"})
  same(frame:item(219):items(), {"<None>", "AGE", "NAME"})
  same(frame:item(214):items(), {"<Natural Order>"})
  ui.screenshot("pages-data.png")

  -- Choosing a data source refills the field and tag lists; "<None>" empties them.
  frame:item(208):select("<None>")
  same(frame:item(219):items(), {"<None>"})
  frame:item(208):select("ORDERS")
  same(frame:item(219):items(), {"<None>", "AGE", "NAME"})
  same(frame:item(214):items(), {"<Natural Order>"})
  frame:item(219):select("AGE")
  frame:apply()
  assert(People.DataSource == "ORDERS", People.DataSource)
  assert(People.DataExpr == "AGE", People.DataExpr)
  assert(People.DataAction == 2, People.DataAction)

  -- General: a 300-character tip and Columns 300 are refused before they reach the list (which
  -- takes Columns only at design time, so the refused value is the last one tried).
  frame:page(1)
  frame:item(208):set_text(string.rep("x", 300))
  frame:apply()
  local boxes = ui.messageboxes()
  assert(#boxes == 1 and boxes[1].text:find("255"), #boxes > 0 and boxes[1].text or "no box")
  assert(People.ToolTipText == "names", People.ToolTipText)
  frame:item(208):set_text(string.rep("y", 255))
  frame:apply()
  assert(#ui.messageboxes() == 0)
  assert(#People.ToolTipText == 255, People.ToolTipText)
  frame:item(202):set_text("300")
  frame:apply()
  boxes = ui.messageboxes()
  assert(#boxes == 1 and boxes[1].text:find("255"), #boxes > 0 and boxes[1].text or "no box")
  assert(People.Columns == 0, People.Columns)
  frame:cancel()
  return false
end)
ui.properties(People)
assert(ran, "the property frame did not open")
print("pages done")
--> print pages done
