-- Window inspection of a list box: rows, selection, top row and row height as the window
-- reports them, and scrolling by WM_VSCROLL codes.
for i = 1, 12 do VelkList1:AddItem(string.format("row %02d", i), -1) end
VelkList1.ListIndex = 2
local w = ui.window(VelkList1)
assert(w.class == "ListBox", w.class)
assert(#w.items == 12 and w.items[1] == "row 01" and w.items[12] == "row 12", #w.items)
assert(#w.selected == 1 and w.selected[1] == 2, w.selected[1])
assert(w.top == 0 and w.itemheight > 0, w.top)
local visible = (w.client[4] - w.client[2]) // w.itemheight
assert(visible >= 1 and visible < 12, visible)

ui.scroll(VelkList1, "linedown")
assert(ui.window(VelkList1).top == 1, ui.window(VelkList1).top)
ui.scroll(VelkList1, "bottom")
assert(ui.window(VelkList1).top == 12 - visible, ui.window(VelkList1).top)
ui.scroll(VelkList1, "top")
assert(ui.window(VelkList1).top == 0)
ui.scroll(VelkList1, "thumbposition", 3)
assert(ui.window(VelkList1).top == 3, ui.window(VelkList1).top)

-- A click on a row selects it, as the window says afterwards.
ui.click(VelkList1, 5, w.itemheight // 2)
assert(ui.window(VelkList1).selected[1] == 3, ui.window(VelkList1).selected[1])
assert(VelkList1.ListIndex == 3)
print("list done")
--> print list done
