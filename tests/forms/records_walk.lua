-- A clerk's day, made up: seeded walks of random user actions over the records form (the buttons,
-- clicks and keys in both lists, typing into the name, the drop-down list, search, closing and
-- reopening the source). After every action the combo, the value list and the status show the
-- current record, and the name list highlights it; whenever no edit is pending, the list's rows
-- are a run of the file's order, read through a second data source, and the current record holds
-- what the file holds. A failure names the walk and the actions that led to it.
local m = VelkMaster1
local seed, state
local function rnd(n) state = (state * 1103515245 + 12345) % 2147483648; return state % n + 1 end
local function trim(s) return (tostring(s):gsub("^%s+", ""):gsub("%s+$", "")) end
local log
local byRec -- the fields and the mark of each record in the file, by record number
local function fileOrder()
  assert(m:Open("Probe"))
  local names, records = {}, {}
  byRec = {}
  m:GoTop("Probe")
  if m:Eof("Probe") then m:Close("Probe") return names, records end
  repeat
    names[#names + 1] = (m:Deleted("Probe") and "*" or "") .. trim(m:Field("Probe", "NAME"))
    records[#records + 1] = m:RecNo("Probe")
    byRec[m:RecNo("Probe")] = {trim(m:Field("Probe", "NAME")), trim(m:Field("Probe", "KIND")), m:Deleted("Probe")}
    local before = m:RecNo("Probe")
    m:Skip("Probe", 1)
  until m:RecNo("Probe") == before
  m:Close("Probe")
  return names, records
end
local function fail(msg) error("seed " .. seed .. " after [" .. table.concat(log, "; ") .. "]: " .. msg, 0) end
local function check(settled)
  if m:RecCount("People") == 0 then return end
  if trim(NameCombo.Text) ~= trim(m:Field("People", "NAME")) then fail("combo shows '" .. NameCombo.Text .. "', record holds '" .. m:Field("People", "NAME") .. "'") end
  local kinds = ui.window(KindList)
  local shown = kinds.selected[1] and kinds.items[kinds.selected[1] + 1] or ""
  if shown ~= trim(m:Field("People", "KIND")) then fail("kind list shows '" .. shown .. "', record holds '" .. m:Field("People", "KIND") .. "'") end
  if status ~= string.format("%d of %d", m:RecNo("People"), m:RecCount("People")) then fail("status " .. status) end
  local list = ui.window(NameList)
  local sel = list.selected[1]
  if not sel then fail("no row highlighted") end
  if settled then
    local names, records = fileOrder()
    local first
    for k = 1, #names do
      local ok = true
      for i = 1, #list.items do if trim(list.items[i]) ~= names[k + i - 1] then ok = false break end end
      if ok and (records[k + sel] == m:RecNo("People")) then first = k break end
      if ok and not first then first = k end
    end
    local f = byRec[m:RecNo("People")]
    if not f then fail("current record " .. m:RecNo("People") .. " is not in the file's order") end
    if f[1] ~= trim(m:Field("People", "NAME")) or f[2] ~= trim(m:Field("People", "KIND")) or f[3] ~= m:Deleted("People") then
      fail(string.format("settled, the master holds '%s'/'%s'/%s, the file '%s'/'%s'/%s", m:Field("People", "NAME"), m:Field("People", "KIND"), tostring(m:Deleted("People")), f[1], f[2], tostring(f[3])))
    end
    if not first then fail(string.format("rows {%s} are no run of the file {%s}", table.concat(list.items, "|"), table.concat(names, "|"))) end
    if records[first + sel] ~= m:RecNo("People") then fail(string.format("row %d (rec %s) highlighted, master on %d", sel, tostring(records[first + sel]), m:RecNo("People"))) end
  end
end
local letters = {"a","b","k","m","z","q"}
local actions = {
  {"row", function() local n = #ui.window(NameList).items; if n > 0 then local r = rnd(n) - 1; ui.click(NameList, 20, r * ui.window(NameList).itemheight + 4) end end},
  {"next", function() ui.click(NextButton, 5, 5) end},
  {"top", function() ui.click(TopButton, 5, 5) end},
  {"append", function() ui.click(AppendButton, 5, 5) end},
  {"flush", function() ui.click(FlushButton, 5, 5) end},
  {"delete", function() ui.click(DeleteButton, 5, 5) end},
  {"undo", function() ui.click(UndoButton, 5, 5) end},
  {"pack", function() ui.click(PackButton, 5, 5) end},
  {"reindex", function() ui.click(ReindexButton, 5, 5) end},
  {"refresh", function() ui.click(RefreshButton, 5, 5) end},
  {"typeend", function() ui.focus(NameCombo); ui.key("End"); local t = letters[rnd(#letters)]; log[#log] = log[#log] .. ":" .. t; ui.type(t) end},
  {"typehome", function() ui.focus(NameCombo); ui.key("Home"); local t = letters[rnd(#letters)]:upper(); log[#log] = log[#log] .. ":" .. t; ui.type(t) end},
  {"retype", function() ui.focus(NameCombo); ui.key("a", {"ctrl"}); local t = letters[rnd(#letters)]:upper() .. letters[rnd(#letters)]; log[#log] = log[#log] .. ":" .. t; ui.type(t) end},
  {"backspace", function() ui.focus(NameCombo); ui.key("End"); ui.key("Backspace") end},
  {"kinddown", function() ui.focus(KindList); ui.key("Down") end},
  {"kindup", function() ui.focus(KindList); ui.key("Up") end},
  {"kindclick", function() local r = rnd(4) - 1; ui.click(KindList, 20, r * ui.window(KindList).itemheight + 4) end},
  {"search", function() local names = {"Ada","Karl","Z","M","Olav"}; local n = names[rnd(#names)]; log[#log] = log[#log] .. ":" .. n
     ui.ondialog(function(d) d:item(1001):set_text(n) d:ok() end); ui.click(SearchButton, 5, 5); ui.ondialog(nil) end},
  {"pick", function() ui.focus(PickCombo); ui.dropdown(PickCombo)
     for _ = 1, rnd(3) do ui.key("Down") end
     ui.key("Enter"); ui.closeup(PickCombo) end},
  {"reopen", function() m:Close("People"); assert(m:Open("People")) end},
  {"listkey", function() ui.focus(NameList); local keys = {"Down","Up","PageDown","Home","End"}; local k = keys[rnd(#keys)]; log[#log] = log[#log] .. ":" .. k; ui.key(k) end},
}
-- Five walks of 300 steps, one after another on the same file.
for _, walk in ipairs({1, 7, 42, 99, 2027}) do
  seed, state, log = walk, walk, {}
  for _ = 1, 300 do
    local a = actions[rnd(#actions)]
    log[#log + 1] = a[1]
    a[2]()
    ui.messageboxes() -- a search that finds nothing says so
    check(not ui.window(FlushButton).enabled)
  end
end
