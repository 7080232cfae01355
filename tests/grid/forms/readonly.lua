-- A read-only data source takes no edits: typing, F2, Insert and Ctrl+Delete are refused with a
-- beep, and the first refusal says why with the combo's words. Moving still works.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end

ui.focus(Grid)
ui.messageboxes()
ui.beeps()
ui.type("Zed")
local boxes = ui.messageboxes()
check(#boxes == 1 and boxes[1].caption == "VelkGrid"
      and boxes[1].text == "Grid: the data source People is read-only, so its records cannot be changed here.",
      "box: %s", boxes[1] and boxes[1].text or "none")
check(ui.beeps() == 3 and not Grid.EditActive, "each key beeps")
ui.key("F2")
ui.key("Insert")
ui.key("Delete", {"ctrl"})
check(#ui.messageboxes() == 0 and ui.beeps() == 3, "later refusals only beep")
check(M:RecCount("People") == 12 and not M:Deleted("People"), "nothing appended or marked")
ui.key("Down")
check(M:RecNo("People") == 2, "moving is no change")
print("readonly done")
--> print readonly done
