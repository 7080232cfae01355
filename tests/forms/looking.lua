-- Looking changes nothing: opening a combo's drop-down list on the record's own value, or
-- choosing again the item a value list already shows, writes the value the record holds. That is
-- no edit: nothing to save or undo, no Change event, no question at closing. A real choice still is.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function pending() return ui.window(FlushButton).enabled end
local function changes()
  local n = 0
  for _ in ipairs(ui.events("Change")) do n = n + 1 end
  return n
end

assert(trim(m:Field("People", "NAME")) == "Ada" and trim(m:Field("People", "KIND")) == "Retail")
ui.events()
ui.focus(NameCombo)
ui.dropdown(NameCombo)
local w = ui.window(NameCombo)
assert(w.dropped and w.selected[1] and trim(w.items[w.selected[1] + 1]) == "Ada", "the dropped list highlights the record's name")
ui.closeup(NameCombo)
assert(not pending() and changes() == 0, "opening the list on the record's own name made an edit")

local rowHeight = ui.window(KindList).itemheight
ui.click(KindList, 20, rowHeight // 2) -- "Retail", the item the list shows
assert(not pending() and changes() == 0, "choosing the kind the record holds made an edit")

-- Another kind is an edit, saved by the flush; choosing it again after the flush is none.
ui.click(KindList, 20, rowHeight + rowHeight // 2)
assert(pending() and trim(m:Field("People", "KIND")) == "Wholesale")
ui.click(FlushButton)
ui.click(KindList, 20, rowHeight + rowHeight // 2)
assert(not pending())

-- Another name from the combo's list is an edit too.
ui.focus(NameCombo)
ui.dropdown(NameCombo)
ui.key("Down")
ui.key("Enter")
assert(pending() and trim(m:Field("People", "NAME")) == "Bert", m:Field("People", "NAME"))
m:Undo("People")

-- Nothing changed: closing asks nothing.
ui.close()
assert(#ui.messageboxes() == 0, "the form asked about saving a record that nobody changed")
