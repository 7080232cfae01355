-- The other program of record_lock.lua, one step a run (VELK_STEP).
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local step = os.getenv("VELK_STEP")

if step == "busy" then
  -- Record 1 is being edited by the first program: neither the master nor typing changes it.
  m:SetField("People", "NAME", "Bee")
  assert(not m:Changed("People") and trim(m:Field("People", "NAME")) == "Ada",
         m:Field("People", "NAME"))
  ui.focus(NameCombo)
  ui.key("Home")
  ui.type("Y")
  assert(not m:Changed("People") and not NameCombo.Text:find("^Y"), NameCombo.Text)
  -- Nor does choosing another value in a list: its highlight goes back to the record's value.
  assert(ui.window(NameList).selected[1] == 0)
  ui.focus(NameList)
  ui.key("Down")
  assert(not m:Changed("People") and ui.window(NameList).selected[1] == 0, ui.window(NameList).selected[1])
  -- Another record is free.
  m:GoTo("People", 3)
  m:SetField("People", "NAME", "Cleo")
  assert(m:Changed("People"))
  m:Flush("People")
  assert(not m:Changed("People"))
  print("other record saved")
elseif step == "retry" then
  -- Saved and let go by the first program: free again.
  m:SetField("People", "NAME", "Bee")
  m:GoTo("People", 2)
  m:SetField("People", "NAME", "Bob")
  m:Flush("People")
  assert(not m:Changed("People"))
else
  error("unknown step " .. tostring(step))
end
