-- The form's own script: its top level runs before the controls load, Form_Load once the data
-- is open and every control has linked, Form_Unload when the form is asked to close.
order = {"script"}
local ok, open = pcall(function() return VelkMaster1:IsOpen("People") end)
atTopLevel = {open = ok and open}

function VelkMaster1_Error(code, description, response)
  order[#order + 1] = "error"
  return response
end

function Form_Load()
  order[#order + 1] = "load"
  loaded = {record = VelkMaster1:RecNo("People"), count = VelkMaster1:RecCount("People"), name = NameCombo.Text}
  Status.Caption = string.format("Record %d of %d", loaded.record, loaded.count)
end

unloadAsked = 0
function Form_Unload(cancel)
  unloadAsked = unloadAsked + 1
  order[#order + 1] = "unload"
  -- The first close is refused, as a form with unsaved work would.
  return unloadAsked == 1
end
