-- At design time the grid is drawn with its column captions inside its border and no rows; the
-- palette offers it, and the designer places and sizes it.
local palette = table.concat(ui.palette(), ",")
assert(palette:find("VELK.VelkGridCtrl.1", 1, true), palette)
local added = ui.add("VELK.VelkGridCtrl.1", 10, 10, 200, 80)
assert(added and ui.rect(added), "added")
ui.resize(added, 240, 120)
local x, y, w, h = ui.rect(added)
assert(w == 240 and h == 120, string.format("%d x %d", w, h))
Grid:AddColumn("NAME", "Name", 80)
assert(Grid.ColumnCount == 1 and Grid.ColumnsText == "DataField=NAME;Caption=Name;Width=80", Grid.ColumnsText)
ui.screenshot("design.png")
print("design done")
--> print design done
