-- Design mode's form designer, driven as a user drives it (the mouse and the keys through the
-- headless driver) and through the ui API: selecting, moving, sizing, the property frame,
-- deleting, adding from the menu and by ProgID, saving, and F5 to run mode and back.
local form = ui.form()
local formPath = ui.formfile()
local function read(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("a")
  file:close()
  return text
end
local original = read(formPath)
local function pixel(x, y) return table.concat({ui.pixel(x, y, form)}, ",") end
local function rect(control) return table.concat({ui.rect(control)}, ",") end
local function fails(pattern, f, ...)
  local ok, e = pcall(f, ...)
  assert(not ok, "no error, expected " .. pattern)
  assert(tostring(e):find(pattern, 1, true), tostring(e))
end
local white, handle = "255,255,255", "0,0,128"

-- A click selects the control under the pointer; the form draws the selection's handles over
-- the controls (the top left one covers 6,6 to 11,11 around First at 10,10); a click on the
-- bare form selects none.
assert(ui.mode() == "design" and ui.selected() == nil)
assert(pixel(8, 8) == white)
ui.click(form, 20, 20)
assert(ui.selected() == "First", ui.selected())
assert(pixel(8, 8) == handle, pixel(8, 8))
assert(pixel(98, 8) == white, "a handle of the unselected Second")
ui.click(form, 180, 90)
assert(ui.selected() == nil and pixel(8, 8) == white)

-- Dragging a control moves it; the moved corner snaps to the 4-pixel grid (31,23 -> 32,24).
ui.press(form, 20, 20)
ui.move(form, 41, 33, {"left"})
ui.release(form, 41, 33)
assert(ui.selected() == "First" and rect(First) == "32,24,60,30", rect(First))

-- Each handle moves its edges (snapped), and no drag makes a side shorter than 4 pixels. First
-- is at 40,40 by 40x20 before each drag, so its frame is 39,39 to 80,60.
local handles = {
  {"top left", 39, 39, 6, 6, "48,48,32,12"},
  {"top", 59, 39, 6, 6, "40,48,40,12"},
  {"top right", 80, 39, 6, 6, "40,48,48,12"},
  {"right", 80, 49, 6, 6, "40,40,48,20"},
  {"bottom right", 80, 60, 6, 6, "40,40,48,28"},
  {"bottom", 59, 60, 6, 6, "40,40,40,28"},
  {"bottom left", 39, 60, 6, 6, "48,40,32,28"},
  {"left", 39, 49, 6, 6, "48,40,32,20"},
  {"right past the left edge", 80, 49, -60, 0, "40,40,4,20"},
}
for _, case in ipairs(handles) do
  local name, x, y, dx, dy, expected = table.unpack(case)
  ui.place(First, 40, 40)
  ui.resize(First, 40, 20)
  ui.press(form, x, y)
  ui.move(form, x + dx, y + dy, {"left"})
  ui.release(form, x + dx, y + dy)
  assert(rect(First) == expected, name .. ": " .. rect(First))
end

-- Keys: arrows move by a grid step, Shift+arrows size, Tab walks the tab order, Escape
-- selects none.
ui.place(First, 40, 40)
ui.resize(First, 40, 20)
ui.key("Right")
ui.key("Down", {"shift"})
assert(rect(First) == "44,40,40,24", rect(First))
ui.key("Tab")
assert(ui.selected() == "Second", ui.selected())
ui.key("Tab")
assert(ui.selected() == "VelkMaster1", ui.selected())
ui.key("Tab", {"shift"})
assert(ui.selected() == "Second", ui.selected())
ui.key("Escape")
assert(ui.selected() == nil)

-- A double click and Enter open the property frame of the control.
local frames = {}
ui.ondialog(function(dialog)
  table.insert(frames, dialog:text())
  dialog:cancel()
  return false
end)
ui.dblclick(form, 130, 25)
assert(ui.selected() == "Second" and #frames == 1 and frames[1]:find("Properties"), #frames)
ui.key("Enter")
assert(#frames == 2, #frames)
ui.ondialog(nil)

-- Delete takes the selected control off the form: its global goes, the form shows none there.
local second = Second
ui.key("Delete")
assert(Second == nil and controls.Second == nil and ui.selected() == nil)
assert(pixel(130, 25) == white, pixel(130, 25))
fails("no longer on the form", function() return second.Label end)
fails("no control named 'Second'", ui.rect, "Second")

-- The right button opens the menu of registered controls; choosing one adds it at the point
-- (snapped: 122,62 -> 124,64) with its own size and a name of its class, and selects it.
-- Escape closes the menu and adds nothing; the keys choose as well. The menu names the
-- controls by their user type names, in that order.
ui.click(form, 122, 62, "right")
local menu = ui.window(ui.menu())
local row
for index, item in ipairs(menu.items) do
  if item == "TestCtrl Control" then row = index end
  assert(not item:find("%.%d+$"), "a ProgID on the menu: " .. item)
  if index > 1 then assert(menu.items[index - 1] < item, table.concat(menu.items, ",")) end
end
assert(row, table.concat(menu.items, ","))
ui.click(ui.menu(), 10, (row - 1) * menu.itemheight + menu.itemheight // 2)
assert(ui.menu() == nil and ui.selected() == "Test1", ui.selected())
local x, y, w, h = ui.rect(Test1)
assert(x == 124 and y == 64 and w > 0 and h > 0, rect(Test1))
assert(Test1.Label == "label", Test1.Label)
ui.click(form, 10, 100, "right")
ui.key("Escape")
assert(ui.menu() == nil and controls.Test2 == nil)
ui.click(form, 200, 100, "right")
for _ = 2, row do ui.key("Down") end
ui.key("Enter")
assert(ui.selected() == "Test2" and rect(Test2):find("^200,100,"), rect(Test2))
ui.key("Delete")

-- The same by the API; what it refuses.
local added = ui.add("CTLTEST.TestCtrl.1", 150, 70, 40, 20, "Added")
assert(added == Added and ui.selected() == "Added" and rect(Added) == "150,70,40,20")
local refusals = {
  {"no registered control has the ProgID 'NOPE.Nothing.1'", "NOPE.Nothing.1", 0, 0},
  {"the name 'Added' is taken", "CTLTEST.TestCtrl.1", 0, 0, 10, 10, "Added"},
  {"the name 'print' is taken", "CTLTEST.TestCtrl.1", 0, 0, 10, 10, "print"},
  {"'2nd' is not a valid name", "CTLTEST.TestCtrl.1", 0, 0, 10, 10, "2nd"},
  {"outside the coordinate range", "CTLTEST.TestCtrl.1", 0, 0, -1, 10},
}
for _, case in ipairs(refusals) do fails(case[1], ui.add, table.unpack(case, 2)) end
fails("no control named 'Nobody'", ui.select, "Nobody")
fails("no control named 'Nobody'", ui.delete, "Nobody")
ui.select(First)
assert(ui.selected() == "First")

-- Ctrl+S writes the form file through the controls' property exchange.
First.Label = "designed"
ui.key("s", {"ctrl"})
local saved = read(formPath)
assert(saved ~= original)
assert(saved:find('"Label": "designed"', 1, true), saved)
assert(saved:find('"name": "First",%s*"rect": %[%s*44,%s*40,%s*40,%s*24%s*%]'), saved)
assert(not saved:find('"name": "Second"', 1, true) and saved:find('"name": "Test1"', 1, true))

-- A save that cannot be written is an error and leaves the file as it was: a path inside a
-- file, and a form file whose temporary file next to it cannot be made.
fails("cannot write the form file", ui.save, formPath .. "/inside.json")
First.Label = "not saved"
local blocker = formPath .. ".saving"
assert(os.execute("mkdir '" .. blocker .. "'"))
ui.key("s", {"ctrl"})
assert(os.remove(blocker))
assert(read(formPath) == saved, "a failed save changed the file")
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].caption == "Form Designer" and boxes[1].text:find("cannot write"), #boxes)
First.Label = "designed"

-- F5 runs the form: the controls are made again from their saved properties and get windows;
-- the master opens its data. F5 from a control's window comes back to design mode with the
-- design state: what the run changed is gone, the selection is kept.
assert(not VelkMaster1:IsOpen("People"))
ui.key("F5")
assert(ui.mode() == "run")
assert(VelkMaster1:IsOpen("People") and First.Label == "designed" and rect(First) == "44,40,40,24")
assert(ui.window(First).class ~= nil)
fails("run mode", ui.delete, First)
fails("run mode", ui.add, "CTLTEST.TestCtrl.1", 0, 0)
First.Label = "changed while running"
ui.place(First, 0, 0)
ui.focus(First)
ui.key("F5")
assert(ui.mode() == "design")
assert(First.Label == "designed" and rect(First) == "44,40,40,24", First.Label .. " " .. rect(First))
assert(not VelkMaster1:IsOpen("People") and #ui.window(form).children == 0)
assert(ui.selected() == "First" and pixel(41, 37) == handle, pixel(41, 37))

-- The form as it ends is saved for the reload test, and pictured with First selected (beside
-- the test's other output).
ui.screenshot("designer-selected.png", form)
ui.key("s", {"ctrl"})
assert(#ui.messageboxes() == 0)
saved = read(formPath)

-- Closing with changes not saved asks first: Cancel keeps the form open, Yes saves the design.
ui.key("Right")
ui.answer("cancel")
ui.close()
boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text == "Save the changes to designer.json?", #boxes)
assert(pcall(ui.form), "Cancel closed the form")
ui.key("Left")
ui.answer("yes")
ui.close()
assert(#ui.messageboxes() == 1 and not pcall(ui.form))
assert(read(formPath):gsub('"ContainerID": %-?%d+', "") == saved:gsub('"ContainerID": %-?%d+', ""))
print("designer done")
--> print designer done
