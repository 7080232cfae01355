-- A grid that cannot show its data says why through its Error event, with the codes and texts
-- the other controls use, and a warning box unless the handler answers 0; all but a missing
-- tag leave it disabled. A Columns text that does not parse is kept as written.
local function check(condition, ...) if not condition then error(string.format(...), 2) end end

-- The form ran: its errors were fired while it showed, before this script.
local errors = ui.events("Error")
local seen = {}
for _, e in ipairs(errors) do seen[e.control] = e.args end
check(seen.NoSource and seen.NoSource[1] == -220 and seen.NoSource[2] == "NoSource: Unable to link to DataSource:Nobody",
      "NoSource: %s", seen.NoSource and seen.NoSource[2] or "none")
check(seen.BadColumn and seen.BadColumn[1] == -230
      and seen.BadColumn[2]:find("BadColumn: Invalid column DataField:NAMEX+1 (position", 1, true),
      "BadColumn: %s", seen.BadColumn and seen.BadColumn[2] or "none")
check(seen.BadColumns and seen.BadColumns[1] == -250
      and seen.BadColumns[2] == "BadColumns: Invalid Columns property:column line 1: unknown key 'Colour'",
      "BadColumns: %s", seen.BadColumns and seen.BadColumns[2] or "none")
check(seen.BadTag and seen.BadTag[1] == -240 and seen.BadTag[2] == "BadTag: Unable to open tag:NOPE",
      "BadTag: %s", seen.BadTag and seen.BadTag[2] or "none")
local boxes = ui.messageboxes()
check(#boxes == 4 and boxes[1].caption == "VelkGrid Error" and boxes[1].text:find("^Error code: %-220 \n\n"),
      "%d boxes: %s", #boxes, boxes[1] and boxes[1].text or "none")
check(not NoSource.Enabled and not BadColumn.Enabled and not BadColumns.Enabled, "the failed grids are disabled")
check(BadTag.Enabled and BadTag.DataTag == "<Natural Order>" and BadTag.CellText(0, 0) == "Ada",
      "a missing tag keeps the grid on the order it had")
check(BadColumn.ColumnCount == 2 and BadColumn.CellText(0, 0) == "Ada" and BadColumn.CellText(0, 1) == "", "the bad column is empty")
check(BadColumns.ColumnCount == 0, "no columns from a text that does not parse")

-- A handler that answers 0 keeps the box away; the grid is disabled all the same.
function NoSource_Error(code, description, response) return 0 end
NoSource.DataSource = "Elsewhere"
check(#ui.messageboxes() == 0 and not NoSource.Enabled, "no box")

local path = ui.save(os.tmpname())
local saved = io.open(path):read("a")
os.remove(path)
check(saved:find('"Columns": "DataField=NAME;Colour=red"', 1, true), "the text is saved as written:\n%s", saved)
print("errors done")
--> print errors done
