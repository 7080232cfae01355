-- F5 makes the controls again and opens the data: the master's events that fires reach
-- handlers through the globals of the new controls, not the released ones, and the keyboard
-- starts in the first field, as when the form opens in run mode.
local seen = {}
function VelkMaster1_Reposition(source)
  seen[#seen + 1] = {position = source .. " " .. VelkMaster1:RecNo(source), combo = NameCombo}
end

for round = 1, 2 do
  ui.key("F5")
  assert(ui.mode() == "run")
  local last = seen[#seen]
  assert(last and last.position == "People 1" and rawequal(last.combo, NameCombo), round)
  ui.type("Z")
  assert(NameCombo.Text:find("Z", 1, true) and VelkMaster1:Changed("People"), "typing goes to the first field")
  ui.answer("no")
  ui.key("F5")
  assert(ui.mode() == "design")
  seen = {}
end
print("design run events done")
--> print design run events done
