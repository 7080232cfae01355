-- What the bound controls show against what the file holds, after the things a user does:
-- typing and saving a name that moves the record in the list's order, undo, choosing a value
-- in a value-mode list with a key and the mouse, append left blank or filled, deletion and
-- pack, search, reindex and refresh. The truth is read through a second, read-only data
-- source on the same file ("Probe"), walked in the same tag order.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

-- What the screen shows of a list's highlight: the highlight colour right of the text of the
-- selected row (when it is in view), and not on the rows around it.
local function navy(r, g, b) return r == 0 and g == 0 and b == 128 end
function highlighted(where, window, row)
  if window.class:lower() ~= "listbox" then return end -- a closed drop-down list shows no rows
  checkedPixels = (checkedPixels or 0) + 1
  local height, width = window.itemheight, window.client[3]
  local top = window.top or 0
  local visible = window.client[4] // height
  for shown = 0, math.min(#window.items - top, visible) - 1 do
    local r, g, b = ui.pixel(width - 8, shown * height + height // 2, window.window)
    local expected = shown + top == row
    assert(navy(r, g, b) == expected,
           string.format("%s: row %d on screen is %s", where, shown + top, expected and "not highlighted" or "highlighted"))
  end
end

-- The rows of a bound list (the list control, or the combo's list) against the file: a run of
-- its order, with the current record's row selected and only it.
local function checkRows(where, window, names, records)
  local rows = window.items
  assert(#rows > 0, where .. ": the list is empty")
  local first
  for k = 1, #names do
    if names[k] == trim(rows[1]) then first = k break end
  end
  assert(first, where .. ": row 1 '" .. rows[1] .. "' is no record of the file")
  for i = 1, #rows do
    assert(trim(rows[i]) == names[first + i - 1],
           string.format("%s: row %d shows '%s', the file holds '%s'", where, i, rows[i], tostring(names[first + i - 1])))
  end
  local selected = window.selected[1]
  assert(selected, where .. ": no row is highlighted")
  highlighted(where, window, selected)
  assert(records[first + selected] == m:RecNo("People"),
         string.format("%s: row %d (record %s) is highlighted, the master is on %d", where, selected,
                       tostring(records[first + selected]), m:RecNo("People")))
end

-- The file's records in NAME order: the rows they make (a record marked deleted in the file
-- shows with a leading "*") and their record numbers.
local function fileOrder()
  -- Opened only while it is read: a pack needs the file to itself.
  assert(m:Open("Probe"))
  local names, records = {}, {}
  m:GoTop("Probe")
  if m:Eof("Probe") then m:Close("Probe") return names, records end
  repeat
    names[#names + 1] = (m:Deleted("Probe") and "*" or "") .. trim(m:Field("Probe", "NAME"))
    records[#records + 1] = m:RecNo("Probe")
    local before = m:RecNo("Probe")
    m:Skip("Probe", 1)
  until m:RecNo("Probe") == before
  m:Close("Probe")
  return names, records
end

local function check(where)
  local names, records = fileOrder()
  checkRows(where, ui.window(NameList), names, records)
  -- The combo whose list is the same source shows the same, the current record selected.
  checkRows(where .. " (combo list)", ui.window(PickCombo), names, records)
  -- The combo shows the current record's name, the value list its kind.
  assert(trim(NameCombo.Text) == trim(m:Field("People", "NAME")),
         where .. ": the combo shows '" .. NameCombo.Text .. "', the record holds '" .. m:Field("People", "NAME") .. "'")
  local kinds = ui.window(KindList)
  local kind = trim(m:Field("People", "KIND"))
  local shown = kinds.selected[1] and kinds.items[kinds.selected[1] + 1] or ""
  assert(shown == kind, where .. ": the kind list shows '" .. shown .. "', the record holds '" .. kind .. "'")
  highlighted(where .. " (kinds)", kinds, kinds.selected[1] or -1)
  -- The form's status follows the master's Reposition event.
  assert(status == string.format("%d of %d", m:RecNo("People"), m:RecCount("People")), where .. ": status " .. status)
end

local rowHeight = ui.window(NameList).itemheight
local function clickRow(row) ui.click(NameList, 20, row * rowHeight + rowHeight // 2) end

-- Types `text` at the start of the name combo's field.
local function typeAtStart(text)
  ui.focus(NameCombo)
  ui.key("Home")
  ui.type(text)
end

check("start")
assert(trim(m:Field("People", "NAME")) == "Ada")

-- Typing a name that sorts last, then saving it: the record moves to the end of the order and
-- the list follows it there.
typeAtStart("Zz")
assert(trim(NameCombo.Text) == "ZzAda", NameCombo.Text)
ui.click(FlushButton, 10, 10)
check("saved, moved to the end")
assert(trim(ui.window(NameList).items[#ui.window(NameList).items]) == "ZzAda")

-- Undo puts the record's value back into the combo; the next keystroke starts from it.
typeAtStart("Q")
assert(trim(NameCombo.Text) == "QZzAda", NameCombo.Text)
ui.click(UndoButton, 10, 10)
check("undone")
assert(trim(NameCombo.Text) == "ZzAda", NameCombo.Text)
typeAtStart("Y")
assert(trim(NameCombo.Text) == "YZzAda", NameCombo.Text)
m:Undo("People")
check("undone from the script")

-- A click on another row moves there; the value list shows that record's kind.
clickRow(1)
check("clicked row 2")

-- The value list: a key moves its highlight and writes what it shows; so does a click.
ui.focus(KindList)
local before = trim(m:Field("People", "KIND"))
ui.key("Down")
assert(trim(m:Field("People", "KIND")) ~= before, "Down wrote nothing")
check("kind by key")
ui.click(KindList, 20, 3 * ui.window(KindList).itemheight + 4)
assert(trim(m:Field("People", "KIND")) == "Partner", m:Field("People", "KIND"))
check("kind by click")
m:Undo("People")
assert(trim(m:Field("People", "KIND")) == before)
check("kind undone")

-- Append left blank: it shows as the first row (a blank name sorts first) and goes again when
-- the user moves on; the count comes back.
local count = m:RecCount("People")
ui.click(AppendButton, 10, 10)
assert(m:RecCount("People") == count + 1)
check("appended")
assert(trim(ui.window(NameList).items[1]) == "")
ui.click(NextButton, 10, 10)
assert(m:RecCount("People") == count, m:RecCount("People"))
check("blank append left")
-- ... and when it is undone, the form goes back to where it was.
local back = m:RecNo("People")
ui.click(AppendButton, 10, 10)
ui.click(UndoButton, 10, 10)
assert(m:RecCount("People") == count and m:RecNo("People") == back)
check("blank append undone")
-- Filled in, it stays, in its place by name.
ui.click(AppendButton, 10, 10)
ui.focus(NameCombo)
ui.type("Mia")
ui.click(NextButton, 10, 10)
assert(m:RecCount("People") == count + 1)
check("filled append kept")

-- Search moves the list to the record found.
ui.ondialog(function(dialog)
  dialog:item(1001):set_text("Karl")
  dialog:ok()
end)
ui.click(SearchButton, 10, 10)
ui.ondialog(nil)
assert(trim(m:Field("People", "NAME")) == "Karl")
check("searched")

-- A deleted record stays in its row, marked once the mark is in the file, until a pack takes
-- it out.
ui.click(DeleteButton, 10, 10)
assert(m:Deleted("People"))
check("deleted, not saved yet")
ui.click(FlushButton, 10, 10)
check("deleted and saved")
local marked = 0
for _, row in ipairs(ui.window(NameList).items) do
  if row:sub(1, 1) == "*" then marked = marked + 1; assert(trim(row) == "*Karl", row) end
end
assert(marked == 1, marked)
ui.click(PackButton, 10, 10)
assert(m:RecCount("People") == count)
check("packed")
for _, name in ipairs(ui.window(NameList).items) do assert(trim(name) ~= "Karl") end

-- Closed, the source shows nothing; reopened, it shows where it stands at once.
m:Close("People")
assert(#ui.window(NameList).items == 0 and trim(NameCombo.Text) == "" and #ui.window(PickCombo).items == 0)
assert(not ui.window(KindList).selected[1])
assert(m:Open("People"))
check("reopened")

-- Reindex and refresh keep the view where the master stands.
clickRow(2)
ui.click(ReindexButton, 10, 10)
check("reindexed")
clickRow(3)
ui.click(RefreshButton, 10, 10)
check("refreshed")

-- A new DataSource at run time: the old source's rows go; nothing shows until DataExpr is
-- set; then the rows are the new source's, and a click moves it, not the old one.
assert(m:Open("Probe"))
local people = m:RecNo("People")
NameList.DataSource = "Probe"
assert(#ui.window(NameList).items == 0, "the old rows stay: " .. #ui.window(NameList).items)
clickRow(1)
assert(m:RecNo("People") == people)
NameList.DataExpr = "NAME"
NameList.DataTag = "NAME"
local items = ui.window(NameList).items
assert(#items > 0 and trim(items[1]) == "Bert", tostring(items[1])) -- Ada is ZzAda now
clickRow(2)
assert(trim(m:Field("Probe", "NAME")) == trim(ui.window(NameList).items[3]), m:Field("Probe", "NAME"))
assert(m:RecNo("People") == people)
m:Close("Probe")

-- The master's Change event named the fields the user changed, and the record as a whole.
local seen = table.concat(changes, " ")
assert(seen:find("People:NAME", 1, true) and seen:find("People:KIND", 1, true) and seen:find("People: ", 1, true),
       seen)
assert(#ui.messageboxes() == 0)
assert(checkedPixels and checkedPixels > 10, tostring(checkedPixels))
print("records", m:RecCount("People"), moves, checkedPixels)
ui.close()
