-- The other user of two_users.lua, one step a run (VELK_STEP), each a velk process of its own.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function typeInto(combo, text)
  ui.focus(combo)
  ui.key("Home")
  ui.type(text)
end
local step = os.getenv("VELK_STEP")
if step == "different" then
  m:GoTo("People", 2)
  typeInto(NameCombo, "Q")
  m:Flush("People")
elseif step == "same" then
  m:GoTo("People", 1)
  ui.focus(AgeCombo)
  ui.key("End")
  ui.key("Backspace")
  ui.key("Backspace")
  ui.type("70")
  m:Flush("People")
elseif step == "check" then
  m:GoTo("People", 1)
  print("record 1", trim(m:Field("People", "NAME")), trim(m:Field("People", "AGE")))
elseif step == "delete" then
  m:GoTo("People", 3)
  m:Delete("People", true)
  m:Flush("People")
  assert(m:Deleted("People"))
elseif step == "rename" then
  m:GoTo("People", 3)
  typeInto(NameCombo, "W")
  m:Flush("People")
elseif step == "append" then
  m:Append("People")
  typeInto(NameCombo, "Theirs")
  m:Flush("People")
  assert(m:RecNo("People") == 4, m:RecNo("People"))
end
assert(not m:Changed("People"))
print("other", step, "done")
