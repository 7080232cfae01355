-- Event handlers of the customers grid form.

-- The status button shows where the customers stand, whatever moved them: the grid (a click,
-- a key), a button, an append.
function ShowPosition()
  local master = VelkMaster1
  Status.Caption = string.format("Record %d of %d", master:RecNo("Customers"), master:RecCount("Customers"))
end
VelkMaster1_Reposition = ShowPosition

-- Errors of the grid go to the transcript and the console; its message box is kept.
function CustomerGrid_Error(code, description, response)
  print(string.format("error CustomerGrid %d %s", code, description))
  return response
end

function Form_Load()
  ShowPosition()
end
