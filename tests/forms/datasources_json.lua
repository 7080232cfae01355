-- The master's DataSources written as a JSON array of objects: the sources open as the text
-- form would open them, and saving writes the array back, special characters and all.
local m = VelkMaster1
assert(m:IsOpen("People") and m:Tag("People") == "NAME", m:Tag("People"))
assert(not m:IsOpen("Odd;Name=1%"))
assert(NameCombo.Text:match("^Ada"), NameCombo.Text)
assert(m.DataSources == "Name=People;File=people.dbf;Tag=NAME;PageSize=2\r\nName=Odd%3BName%3D1%25;File=not-there.dbf;OpenOnStart=false;ReadOnly=true",
       m.DataSources)

local path = ui.save(os.tmpname())
local text = io.open(path):read("a")
os.remove(path)
local function has(pattern) assert(text:find(pattern), pattern .. " in\n" .. text) end
has('"DataSources": %[%s*{%s*"Name": "People",%s*"File": "people.dbf",%s*"Tag": "NAME",%s*"PageSize": 2%s*}')
has('{%s*"Name": "Odd;Name=1%%",%s*"File": "not%-there.dbf",%s*"OpenOnStart": false,%s*"ReadOnly": true%s*}%s*%]')
-- What a new control would have anyway is left out.
assert(not text:find('"ContainerID"', 1, true) and not text:find('"AllowPrompt"', 1, true), text)
print("datasources json done")
--> print datasources json done
