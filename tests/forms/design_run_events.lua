-- F5 makes the controls again and opens the data: the master's events that fires reach
-- handlers through the globals of the new controls, not the released ones.
local seen = {}
function VelkMaster1_Reposition(source)
  seen[#seen + 1] = {position = source .. " " .. VelkMaster1:RecNo(source), combo = NameCombo, text = NameCombo.Text}
end

for round = 1, 2 do
  ui.key("F5")
  assert(ui.mode() == "run")
  local last = seen[#seen]
  assert(last and last.position == "People 1" and rawequal(last.combo, NameCombo), round)
  ui.key("F5")
  assert(ui.mode() == "design")
  seen = {}
end
print("design run events done")
--> print design run events done
