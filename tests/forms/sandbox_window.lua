-- In a window a blocked call is also shown on screen, once per call, in a message box that
-- says how to trust the form.
OUTSIDE = "../elsewhere"
local shown = {}
ui.ondialog(function(dialog)
  shown[#shown + 1] = dialog:text()
  dialog:ok()
end)
for _ = 1, 2 do
  assert(ComTest1:RaiseLookUp("execute"):find("os.execute is blocked", 1, true))
end
assert(ComTest1:RaiseLookUp("popen"):find("io.popen is blocked", 1, true))
assert(#shown == 2 and shown[1] == "Blocked by the sandbox" and shown[2] == "Blocked by the sandbox", #shown)
local boxes = ui.messageboxes()
assert(#boxes == 2, #boxes)
assert(boxes[1].text:find("^os.execute is blocked: the form is not trusted.*velk run %-%-trust .*velk trust add "), boxes[1].text)
assert(boxes[2].text:find("^io.popen is blocked"), boxes[2].text)
ui.close()
print("shown on screen")
--> print shown on screen
