-- Event handlers of the contacts form.

-- Type-ahead in the state combo: state names are capitalised word by word, so the typed text
-- is too ("new y" finds New York), and a customer's state, looked up as it is stored, finds
-- itself exactly: the dropped list highlights it.
function StateCombo_LookUp(text, replacement)
  return (text:gsub("(%a)(%a*)", function(first, rest) return first:upper() .. rest:lower() end))
end

-- Errors of the data-bound controls go to the transcript and the console; the control's own
-- message box is kept (Response stays as fired).
local function LogError(control)
  return function(code, description, response)
    print(string.format("error %s %d %s", control, code, description))
    return response
  end
end
VelkMaster1_Error = LogError("VelkMaster1")
CustomerList_Error = LogError("CustomerList")
for _, name in ipairs({"NameCombo", "StateCombo", "PhoneCombo", "BirthdayCombo", "BalanceCombo"}) do
  _G[name .. "_Error"] = LogError(name)
end

-- The status button shows where the customers stand. The master tells every move, whatever
-- made it: a navigation button, the list (a click or a key), a search, an append or an undo.
function ShowPosition()
  local master = VelkMaster1
  Status.Caption = string.format("Record %d of %d", master:RecNo("Customers"), master:RecCount("Customers"))
end

function VelkMaster1_Reposition(source)
  if source == "Customers" then
    ShowPosition()
  end
end

-- The form's load comes after the data sources opened: the status starts right.
function Form_Load()
  ShowPosition()
end
