-- The classic 3D look, pixel by pixel where the geometry fixes it: the grid's font gives rows of
-- 17 pixels under a header of 19, and an indicator column of 14; NAME is the first column, 80
-- wide.
local function rgb(x, y) return table.concat({ui.pixel(x, y, Grid)}, ",") end
local function expect(x, y, colour, what)
  assert(rgb(x, y) == colour, string.format("%s at %d,%d: %s, expected %s", what, x, y, rgb(x, y), colour))
end

ui.focus(Grid)
-- The header cell of NAME: raised, light and white at its top left, grey and black at its
-- bottom right; the indicator's header corner likewise.
expect(14, 0, "192,192,192", "the header's outer light edge")
expect(15, 1, "255,255,255", "the header's inner highlight")
expect(92, 17, "128,128,128", "the header's inner shadow")
expect(93, 18, "0,0,0", "the header's outer dark edge")
expect(1, 1, "255,255,255", "the indicator header's highlight")
-- The current record's row (the first) has the triangle; the second row's indicator is plain.
expect(5, 27, "0,0,0", "the triangle")
expect(6, 27, "0,0,0", "the triangle's point")
expect(5, 44, "192,192,192", "a plain indicator")
-- Grid lines close each cell at its right and bottom, in the button shadow's grey.
expect(93, 30, "128,128,128", "the line right of NAME")
expect(50, 35, "128,128,128", "the line below the first row")
expect(50, 40, "255,255,255", "a cell's window-coloured inside")
-- The focus rectangle: dotted around the current cell while the grid has the focus.
expect(14, 19, "0,0,0", "a dot of the focus rectangle")
expect(14, 20, "255,255,255", "a gap of the focus rectangle")
-- A record marked deleted shows a cross where the triangle would be, and greyed text.
M:GoTo("People", 2)
M:Delete("People", true)
M:GoTo("People", 1)
assert(Grid.RowDeleted(1) and not Grid.RowDeleted(0))
expect(4, 41, "0,0,0", "the deleted mark's stroke")
expect(8, 44, "192,192,192", "no triangle on the deleted row")
-- Beyond the last column the workspace's grey; a column's width moves the edge.
Grid.Columns(0).Width = 60
expect(73, 30, "128,128,128", "the line right of the narrower NAME")
ui.screenshot("looks-run.png", Grid)
print("looks done")
--> print looks done
