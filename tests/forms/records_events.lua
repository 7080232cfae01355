-- The form's own handlers: the master's events keep a status line, as a form's status would.
status = ""
moves, changes = 0, {}
function VelkMaster1_Reposition(source)
  if source == "People" then
    moves = moves + 1
    status = string.format("%d of %d", VelkMaster1:RecNo("People"), VelkMaster1:RecCount("People"))
  end
end
function VelkMaster1_Change(source, field)
  changes[#changes + 1] = source .. ":" .. field
end
