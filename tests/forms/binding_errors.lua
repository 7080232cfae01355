-- Bindings that cannot be made: each fires its control's Error event (and its message box);
-- stderr has every one as well, and --strict fails the run for them.
local errors = ui.events("Error")
assert(#errors == 4, #errors)
assert(errors[3].control == "PeopleList" and errors[3].args[2]:find("position 14: unknown field NAMEX", 1, true), errors[3].args[2])
assert(#ui.messageboxes() == 4)
