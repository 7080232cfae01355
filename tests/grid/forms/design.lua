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

-- The grid's properties are saved in their fixed order (those that differ from their defaults),
-- the column list as one text.
Grid.AllowUpdate = false
Grid.HeadBackColor = 255
Grid.Visibility = false
Grid.ToolTipText = "Everyone"
local path = ui.save(os.tmpname())
local saved = io.open(path):read("a")
os.remove(path)
local entry = saved:sub((saved:find('"name":%s*"Grid"')))
local last = 0
for _, name in ipairs({"AllowUpdate", "Columns", "DataSource", "_Version", "BackColor", "HeadBackColor", "Visibility", "ToolTipText"}) do
  local at = entry:find('"' .. name .. '"', 1, true)
  assert(at and at > last, name .. " out of order in\n" .. entry)
  last = at
end
assert(entry:find('"Columns": "DataField=NAME;Caption=Name;Width=80"', 1, true), entry)
print("design done")
--> print design done
