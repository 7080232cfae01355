-- --design: the ambient user mode is false from the start, the controls have no windows and
-- the form draws them; switching to run mode activates them.
assert(ui.mode() == "design")
local form = ui.window(ui.form())
assert(#form.children == 0, #form.children)
local r, g, b = ui.pixel(11, 11, ui.form())
assert(r == 255 and g == 0 and b == 0, r .. "," .. g .. "," .. b)
r, g, b = ui.pixel(30, 25, ui.form())
assert(r == 0 and g == 255 and b == 0, r .. "," .. g .. "," .. b)
-- Style can be set only at design time.
First.Style = 2
assert(First.Style == 2)
ui.mode("run")
assert(#ui.window(ui.form()).children == 2)
local ok, e = pcall(function() First.Style = 3 end)
assert(not ok and e.code == 0x800A017F, tostring(e))
-- --screen sized the virtual screen.
local pixelOk = pcall(ui.pixel, 319, 199)
assert(pixelOk and not pcall(ui.pixel, 320, 100))
print("design done")
--> print design done
