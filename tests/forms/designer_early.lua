-- A switch to design mode from the form's own script, before the controls have loaded, keeps
-- the properties of the file (nothing is saved over them yet), and F5 runs with them.
assert(ui.mode() == "design")
assert(First.Label == "one" and First.Count == 4, First.Label)
ui.key("F5")
assert(ui.mode() == "run" and First.Label == "one" and First.Count == 4, First.Label)

-- A change of the design asks before the form closes even from run mode; No closes it as it
-- is, without writing the file.
local path = ui.formfile()
local function read()
  local file = assert(io.open(path, "rb"))
  local text = file:read("a")
  file:close()
  return text
end
local before = read()
ui.key("F5")
ui.place(First, 20, 20)
ui.key("F5")
assert(ui.mode() == "run")
ui.answer("no")
ui.close()
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == "Save the changes to designer_early.json?", #boxes)
assert(not pcall(ui.form), "No kept the form open")
assert(read() == before, "No wrote the form file")
print("early done")
--> print early done
