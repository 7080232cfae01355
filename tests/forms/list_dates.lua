-- A blank date field shows blank in every bound list, as in the combo's edit portion: the
-- rows of a date list and of a date combo's list against the file (read through a second,
-- read-only source), on a record with a date, one without, after a date is typed into the
-- blank one and after it is emptied again. DefaultDate (today) never shows for a blank.
local m = VelkMaster1
local months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
-- A stored date as the picture DD MMM CCYY shows it; a blank one as the empty picture, whose
-- prompts are blanks in a list.
local function shown(stored)
  if stored:match("^%s*$") then return "" end
  return stored:sub(7, 8) .. " " .. months[tonumber(stored:sub(5, 6))] .. " " .. stored:sub(1, 4)
end
local function fileRows()
  local rows = {}
  m:GoTop("Probe")
  for i = 1, m:RecCount("Probe") do
    m:GoTo("Probe", i)
    rows[i] = shown(m:Field("Probe", "DUE"))
  end
  return rows
end
local function check(where)
  m:Refresh("Probe")
  local expected = fileRows()
  for _, control in ipairs({DueList, DueCombo}) do
    local rows = ui.window(control).items
    assert(#rows == #expected, where .. ": " .. #rows .. " rows, the file has " .. #expected)
    for i = 1, #rows do
      assert(trim(rows[i]) == expected[i],
             string.format("%s: row %d shows '%s', the file holds '%s'", where, i, rows[i], expected[i]))
    end
  end
  local edit = expected[m:RecNo("People")]
  if edit == "" then edit = "__ ___ ____" end
  assert(ui.window(DueCombo).text == edit, where .. ": the edit shows " .. ui.window(DueCombo).text)
end

assert(m:Field("People", "DUE") == "20260315")
check("on a dated record")
-- List(i) reads record i through the list format: blank for a blank date, not today.
assert(DueList.List[2]:match("^%s*$") and DueCombo.List[2]:match("^%s*$"),
       "List(2) reads '" .. DueList.List[2] .. "' / '" .. DueCombo.List[2] .. "' for a blank date")
m:GoTo("People", 2)
check("on the blank record")
ui.focus(DueCombo)
ui.type("05mar2027")
m:Flush("People")
check("after a date typed into the blank")
ui.key("a", {"ctrl"})
ui.key("Delete")
m:Flush("People")
assert(m:Field("People", "DUE"):match("^%s*$"), "the emptied date holds '" .. m:Field("People", "DUE") .. "'")
check("after the date is emptied")
print("list dates done")
--> print list dates done
