-- A multi-column list makes its window again for the style; the driver follows the control
-- to the window it has now.
local w = ui.window(Items)
assert(w.class == "ListBox" and #w.items == 6, w.class)
assert(w.style & 0x200 ~= 0, "the window is the multi-column one")
ui.click(Items, 10, 5)
assert(Items.ListIndex == 0, Items.ListIndex)
print("recreated window done")
--> print recreated window done
