-- The form in a window: the controls are placed and drawn, input reaches them, and closing
-- the form ends the run (the screenshot is taken while it still shows).
assert(#ui.window(ui.form()).children == 2)
assert(ui.window(First).focus, "the first control has the focus from the start")
local r, g, b = ui.pixel(1, 1, First)
assert(r == 255 and g == 0 and b == 0, r .. "," .. g .. "," .. b)
local clicks = 0
function First_Click() clicks = clicks + 1 end
ui.click(First)
assert(clicks == 1, clicks)
ui.close()
local ok = pcall(ui.form)
assert(not ok, "the form window is gone")
print("window done")
--> print window done
--> event First Click
