-- Two programs on one data file. A record that this program is editing cannot be changed by
-- the other, which is told who edits it; other records stay free; once this program has saved,
-- the other may try again. A record that the other saved after this program showed it is shown
-- again, as saved, before it can be changed.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local function read(command)
  local pipe = assert(io.popen(command))
  local output = pipe:read("a")
  pipe:close()
  return (output:gsub("\n$", ""))
end
local pid = assert(io.open("/proc/self/stat")):read("a"):match("^(%d+)")
local velk = read("readlink /proc/" .. pid .. "/exe")
local otherScript = debug.getinfo(1, "S").source:sub(2):gsub("record_lock%.lua$", "record_lock_other.lua")
local folder = ui.formfile():gsub("[^/]+$", "")
-- The other program, headless on the same form and file, running one step of its script.
local function other(step)
  local transcript = folder .. step .. ".transcript"
  local ok = os.execute(string.format("VELK_STEP=%s '%s' run '%s' --headless --script '%s' --transcript '%s'",
                                      step, velk, ui.formfile(), otherScript, transcript))
  local lines = assert(io.open(transcript)):read("a")
  assert(ok, "the other program failed in step " .. step .. ":\n" .. lines)
  return lines
end

ui.focus(NameCombo)
ui.key("Home")
ui.type("Z")
assert(m:Changed("People") and m:RecNo("People") == 1)

local seen = other("busy")
local refusal = "Record 1 of data source People is being edited by " .. read("id -un") .. " in velk (process " .. pid .. ")"
assert(seen:find("event VelkMaster1 Error -370 \"VelkMaster1: " .. refusal, 1, true), seen)
assert(seen:find("print other record saved", 1, true), seen)

m:Skip("People", 1) -- saves record 1 and lets it go
assert(trim(NameCombo.Text) == "Brian", NameCombo.Text)
seen = other("retry")
assert(not seen:find("Error", 1, true), seen)

-- Record 2 was saved by the other program while this one showed it.
ui.messageboxes()
ui.focus(NameCombo)
ui.key("Home")
ui.type("X")
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text:find("Record 2 of data source People was changed by another program since it was shown", 1, true),
       #boxes > 0 and boxes[1].text or "no box")
assert(trim(NameCombo.Text) == "Bob" and not m:Changed("People"), NameCombo.Text)
ui.key("Home")
ui.type("X")
assert(trim(NameCombo.Text) == "XBob" and m:Changed("People"), NameCombo.Text)
m:Flush("People")

m:Refresh("People")
local names = {}
for record = 1, 3 do
  m:GoTo("People", record)
  names[record] = trim(m:Field("People", "NAME"))
end
assert(table.concat(names, ",") == "Bee,XBob,Cleo", table.concat(names, ","))
print("record lock done")
--> print record lock done
