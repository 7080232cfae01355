-- Events reach Name_Event handlers; by-reference parameters take the values handlers return.

-- The form's own Load came before the script ran.
local loadEvents = ui.events()
assert(#loadEvents == 1 and loadEvents[1].control == "Form" and loadEvents[1].event == "Load", #loadEvents)

-- Without a handler the by-reference value stays as fired.
assert(ComTest1:RaiseLookUp("abc") == "")

local seen
function ComTest1_LookUp(text, replacement)
  seen = {text, replacement}
  return text:upper() .. "!"
end
assert(ComTest1:RaiseLookUp("abc") == "ABC!")
assert(seen[1] == "abc" and seen[2] == "")

-- Returning nothing (or nil) leaves a by-reference argument unchanged.
function ComTest1_LookUp() end
assert(ComTest1:RaiseLookUp("abc") == "")

-- The Error event: returning 0 for Response.
assert(ComTest1:ReportError(-50) == 1)
function ComTest1_Error(code, description, response)
  assert(code == -50 and response == 1)
  assert(description == "Grüße: an error", description)
  return 0 -- the values returned go to the by-reference parameters only
end
assert(ComTest1:ReportError(-50) == 0)
-- Handlers are per control: ComTest2 has none.
assert(ComTest2:ReportError(-60) == 1)

-- ui.events gives everything since the last call, each with its arguments.
local events = ui.events()
assert(#events == 6, #events)
assert(events[1].control == "ComTest1" and events[1].event == "LookUp" and events[1].args[1] == "abc")
assert(events[6].control == "ComTest2" and events[6].event == "Error" and events[6].args[1] == -60)
assert(#ui.events() == 0)
ComTest1:RaiseLookUp("q")
ComTest2:RaiseLookUp("r")
local only = ui.events("ComTest2")
assert(#only == 1 and only[1].args[1] == "r")

--> event ComTest1 LookUp "abc" ""
--> event ComTest1 Error -50 "Grüße: an error" 1
--> event ComTest2 Error -60 "ComTest1: an error" 1
