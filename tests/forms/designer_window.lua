-- The designer in a real window: the mouse selects and drags, the menu opens and closes, F5
-- goes to run mode and back, and the form closes.
local form = ui.form()
assert(ui.mode() == "design")
ui.click(form, 20, 20)
assert(ui.selected() == "First", ui.selected())
ui.click(form, 180, 90)
ui.press(form, 20, 20)
ui.move(form, 41, 33, {"left"})
ui.release(form, 41, 33)
local x, y = ui.rect(First)
assert(x == 32 and y == 24, x .. "," .. y)
ui.click(form, 150, 80, "right")
assert(ui.menu())
ui.key("Escape")
assert(not ui.menu())
ui.key("F5")
assert(ui.mode() == "run" and #ui.window(form).children == 2)
ui.focus(First)
ui.key("F5")
assert(ui.mode() == "design" and #ui.window(form).children == 0)
-- The drag left a change: closing asks in a message box, and No closes without saving.
local asked
ui.ondialog(function(dialog)
  asked = dialog:text()
  dialog:item(7):click() -- No
  return false
end)
print("designer window done")
ui.close()
assert(asked == "Form Designer" and not pcall(ui.form), tostring(asked))
--> print designer window done
--> msgbox "Form Designer" "Save the changes to controls.json?"
