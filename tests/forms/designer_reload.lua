-- The form the designer scenario saved loads with what the designer gave it, and saving it
-- again writes the same file: nothing is lost or changed on the way through the property
-- exchange.
local function read(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("a")
  file:close()
  return text
end
local loaded = read(ui.formfile())
local function rect(control) return table.concat({ui.rect(control)}, ",") end
assert(Second == nil)
assert(First.Label == "designed" and First.Count == 4 and rect(First) == "44,40,40,24", First.Label .. " " .. rect(First))
assert(rect(Added) == "150,70,40,20" and Test1.Label == "label", rect(Added))
local again = os.tmpname()
ui.save(again)
local text = read(again)
os.remove(again)
-- ContainerID is the identity of the form that the controls determine in each run anew.
local function stable(form) return (form:gsub('"ContainerID": %-?%d+', '"ContainerID": *')) end
assert(stable(text) == stable(loaded), "saving the reloaded form changed it:\n" .. loaded .. "\n----\n" .. text)
print("reload done")
--> print reload done
