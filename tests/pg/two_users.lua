-- Two users' forms on one server table, each its own velk process with its own connection:
-- this one, and the other (two_users_other.lua), run one step at a time. Nothing is lost:
-- edits of different records both stay; the second save of one record is an Error event with
-- the conflict's text while the typed value stays on screen, and saving again writes it over
-- the other's change of another field, which stays; an edit of a record the other deleted
-- keeps the deletion; appends from both get numbers of their own; and the other's commits
-- reach this form's list within a second.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end
local pid = assert(io.open("/proc/self/stat")):read("a"):match("^(%d+)")
local pipe = assert(io.popen("readlink /proc/" .. pid .. "/exe"))
local velk = pipe:read("a"):gsub("\n$", "")
pipe:close()
local otherScript = debug.getinfo(1, "S").source:sub(2):gsub("two_users%.lua$", "two_users_other.lua")
local folder = ui.formfile():gsub("[^/]+$", "")
-- A step of the other user's form, which must report no error.
local function other(step)
  local transcript = folder .. step .. ".transcript"
  local ok = os.execute(string.format("VELK_STEP=%s '%s' run '%s' --headless --script '%s' --transcript '%s'",
                                      step, velk, ui.formfile(), otherScript, transcript))
  local lines = assert(io.open(transcript)):read("a")
  assert(ok and not lines:find("Error", 1, true), "the other user's step " .. step .. " failed:\n" .. lines)
  return lines
end
local function rows()
  local shown = {}
  for i, row in ipairs(ui.window(NameList).items) do shown[i] = trim(row) end
  return table.concat(shown, ",")
end
-- The master looks for others' commits four times a second.
local function waitFor(wanted)
  for _ = 1, 40 do
    if rows() == wanted then return end
    os.execute("sleep 0.025") -- the notification crosses the server's socket in real time
    ui.advance(250)
    ui.idle()
  end
  error("the list shows " .. rows() .. ", not " .. wanted)
end
local function typeInto(combo, text)
  ui.focus(combo)
  ui.key("Home")
  ui.type(text)
end
assert(rows() == "Ada,Brian,Carla", "the list shows " .. rows())

-- The other renames Brian: this form's list shows it.
other("different")
waitFor("Ada,Carla,QBrian")

-- Both edit record 1: the other its age, then this form its name. The second save is refused.
assert(m:RecNo("People") == 1)
typeInto(NameCombo, "Z")
other("same")
ui.messageboxes()
m:Flush("People")
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text:find("Unable to write the record of data source People: people: record 1: was changed by another user since it was read; the changes are kept on screen", 1, true),
       #boxes > 0 and boxes[1].text or "no box")
assert(m:Changed("People"), "the typed value was dropped")
assert(trim(NameCombo.Text) == "ZAda", NameCombo.Text)
assert(trim(AgeCombo.Text) == "70", "the other's age does not show: " .. AgeCombo.Text)
m:Flush("People")
boxes = ui.messageboxes()
assert(#boxes == 0 and not m:Changed("People"), #boxes > 0 and boxes[1].text or "still changed")
local checked = other("check")
assert(checked:find("print record 1\tZAda\t70", 1, true), checked)

-- The other deletes Carla while this form edits her: the save is refused once, then made,
-- and the record stays deleted.
m:GoTo("People", 3)
assert(trim(NameCombo.Text) == "Carla")
typeInto(NameCombo, "X")
other("delete")
m:Flush("People")
boxes = ui.messageboxes()
assert(#boxes == 1 and m:Changed("People") and trim(NameCombo.Text) == "XCarla", #boxes .. " " .. NameCombo.Text)
assert(m:Deleted("People"), "the other's deletion does not show")
m:Flush("People")
assert(not m:Changed("People") and m:Deleted("People"))

-- A record the other saved after this form showed it is shown again as saved at the first key,
-- before anything typed is taken.
other("rename")
typeInto(NameCombo, "Y")
boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].text:find("Record 3 of data source People was changed by another program since it was shown", 1, true),
       #boxes > 0 and boxes[1].text or "no box")
assert(trim(NameCombo.Text) == "WXCarla" and not m:Changed("People"), NameCombo.Text)

-- Appends from both.
other("append")
m:Append("People")
typeInto(NameCombo, "Mine")
m:Flush("People")
assert(#ui.messageboxes() == 0)
assert(m:RecNo("People") == 5 and m:RecCount("People") == 5, m:RecNo("People") .. " " .. m:RecCount("People"))
m:Refresh("People")
waitFor("Mine,QBrian,Theirs,*WXCarla,ZAda")
print("two users done")
--> print two users done
