-- The master's Error event and its message box; the good data source still opens.
local errors = ui.events("Error")
assert(#errors == 1, #errors)
assert(errors[1].control == "VelkMaster1" and errors[1].args[2]:find("DataSources line 2"), errors[1].args[2])
local boxes = ui.messageboxes()
assert(#boxes == 1, #boxes)
assert(boxes[1].caption == "VelkMaster Error")
assert(boxes[1].text:find("^Error code: %-?%d+ \n\nVelkMaster1: DataSources line 2"), boxes[1].text)
assert(#ui.messageboxes() == 0)
assert(VelkMaster1:IsOpen("People"))
-- Headless, a box is answered without a dialog; in a window the handler answered it.
if #dialogs > 0 then
  assert(dialogs[1] == "VelkMaster Error", dialogs[1])
  ui.close()
end
assert(ui.dialog() == nil)
print("master error done")
--> print master error done
--> msgbox "VelkMaster Error" "Error code: -310 \n\nVelkMaster1: DataSources line 2: PageSize must be a whole number from 1 to 32767, not \"0\""
