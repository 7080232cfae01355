-- A list in record mode beside the master: it shows a window of records, keeps the current
-- record selected while the master moves, and a choice moves the master.
local m = VelkMaster1
local w = ui.window(People)
local rows = #w.items
assert(rows >= 2 and rows < 15, rows)
assert(w.items[1]:match("^Ada"), w.items[1])
assert(People.ListIndex == 1, People.ListIndex)
assert(People.ListCount == -1)

-- The master moves far below the window: that record becomes the first row.
m:GoTo("People", 12)
w = ui.window(People)
assert(w.items[1]:match("^Lars") or #w.items == rows, w.items[1])
assert(People.ListIndex == 12, People.ListIndex)
assert(w.items[w.selected[1] + 1]:match("^Lars"), w.selected[1])

-- A choice of a record moves the master and fires SelChange, then Reposition.
local order = {}
function People_SelChange() order[#order + 1] = "SelChange" end
function People_Reposition(new, old) order[#order + 1] = "Reposition " .. new .. " " .. old end
People.ListIndex = 3
assert(m:RecNo("People") == 3, m:RecNo("People"))
assert(order[1] == "SelChange" and order[2] == "Reposition 3 12", order[2])
print("record done", (People.List[5]:gsub("%s+$", "")))
--> print record done	Elena
