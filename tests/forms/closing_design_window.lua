-- The designer in a real window: a control moved with the mouse, then Alt+F4 from the X
-- server, asks whether to save the design; No closes and leaves the form file as it was.
local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local formFile = ui.formfile()
local before = assert(io.open(formFile, "rb")):read("a")

assert(ui.mode() == "design")
local form = ui.form()
ui.press(form, 20, 40)
ui.move(form, 41, 53, {"left"})
ui.release(form, 41, 53)
local x, y = ui.rect(NameCombo)
assert(x == 32 and y == 44, x .. "," .. y)

local asked = xserver.answering(7) -- No
xserver.keys("Closing form", "alt+F4")
assert(xserver.waitFor(function() return not pcall(ui.form) end), "Alt+F4 closes the form after the question")
assert(#asked == 1 and asked[1] == "Form Designer", tostring(asked[1]))
assert(assert(io.open(formFile, "rb")):read("a") == before, "No leaves the form file as it was")
print("closing design window done")
--> msgbox "Form Designer" "Save the changes to closing.json?"
--> print closing design window done
