-- F5 makes the controls again and opens the data: the master's events that fires reach
-- handlers through the globals of the new controls, not the released ones, and the keyboard
-- starts in the first field, as when the form opens in run mode. The run fires Form_Load once
-- its data shows, and Form_Unload before F5 ends it (returning true stays in the run).
local seen = {}
function VelkMaster1_Reposition(source)
  seen[#seen + 1] = {position = source .. " " .. VelkMaster1:RecNo(source), combo = NameCombo}
end
local loads, unloads, stay = {}, 0, false
function Form_Load()
  loads[#loads + 1] = VelkMaster1:RecNo("People") .. " " .. NameCombo.Text
end
function Form_Unload()
  unloads = unloads + 1
  return stay
end

for round = 1, 2 do
  ui.key("F5")
  assert(ui.mode() == "run")
  local last = seen[#seen]
  assert(last and last.position == "People 1" and rawequal(last.combo, NameCombo), round)
  assert(#loads == round and loads[round] == "1 " .. NameCombo.Text and NameCombo.Text ~= "", loads[round])
  ui.type("Z")
  assert(NameCombo.Text:find("Z", 1, true) and VelkMaster1:Changed("People"), "typing goes to the first field")
  stay = true
  ui.key("F5")
  assert(ui.mode() == "run" and unloads == 2 * round - 1, unloads)
  stay = false
  ui.answer("no")
  ui.key("F5")
  assert(ui.mode() == "design" and unloads == 2 * round, unloads)
  seen = {}
end
print("design run events done")
--> print design run events done
