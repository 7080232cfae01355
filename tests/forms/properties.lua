-- The property frame of a control, driven from the script: the frame is modal, so a
-- ui.ondialog handler works it while ui.properties waits for it to close.
local steps = {}
ui.ondialog(function()
  local frame = ui.dialog()
  if not frame then return false end
  table.insert(steps, frame:text())
  frame:item(201):set_text("renamed")   -- Label, on the first page
  frame:item(202):set_text("7")         -- Count
  frame:apply()
  assert(First.Label == "renamed", First.Label)
  assert(First.Count == 7, First.Count)
  frame:page(2)
  frame:page(1)
  frame:item(202):set_text("-1")        -- the control refuses a negative count
  frame:ok()                            -- the refusal keeps the frame open ...
  assert(ui.dialog(), "a refused value closed the frame")
  local boxes = ui.messageboxes()
  assert(#boxes == 1 and boxes[1].text:find("Count"), #boxes)
  frame:cancel()                        -- ... and Cancel leaves the applied values alone
  return false
end)
ui.properties(First)
assert(#steps == 1 and steps[1]:find("Properties"), steps[1])
assert(First.Label == "renamed" and First.Count == 7)
assert(Second.Label == "two")
local ok, e = pcall(ui.properties, "Nobody")
assert(not ok and tostring(e):find("ui.properties"), tostring(e))
print("properties done")
