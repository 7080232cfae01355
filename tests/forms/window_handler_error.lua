-- In a window, an error in a handler shows in a message box as well as on stderr (the user of
-- a desktop form may see no terminal); the run still exits 1.
local boxes = {}
ui.ondialog(function(dialog)
  boxes[#boxes + 1] = dialog:text()
  dialog:ok()
end)
function ComTest1_LookUp(text)
  error("from the handler")
end
ComTest1:RaiseLookUp("abc")
assert(#boxes == 1 and boxes[1] == "Script Error", table.concat(boxes, ","))
local shown = ui.messageboxes()
assert(#shown == 1 and shown[1].text:find("Error in ComTest1_LookUp:", 1, true) and shown[1].text:find("from the handler", 1, true),
       shown[1] and shown[1].text)
ui.close()
--> error ComTest1_LookUp
