-- A label in the designer: on the palette, added with its own name as caption, edited on its
-- General page, saved in the form file and loaded back.
local palette = table.concat(ui.palette(), " ")
assert(palette:find("KESTO.VelkLabelCtrl.1", 1, true), palette)
local added = ui.add("KESTO.VelkLabelCtrl.1", 8, 100, 120, 17)
assert(added == VelkLabel1 and VelkLabel1.Caption == "VelkLabel1", VelkLabel1.Caption)

local ran = false
ui.ondialog(function()
  local frame = ui.dialog()
  if not frame then return false end
  ran = true
  assert(frame:item(100):text() == "VelkLabel1", frame:item(100):text())
  local alignments = frame:item(101):items()
  assert(#alignments == 3 and alignments[3] == "2 - Center", table.concat(alignments, ","))
  frame:item(100):set_text("&Total")
  frame:item(101):select("2 - Center")
  frame:item(102):select("0 - Transparent")
  frame:item(103):click()
  frame:apply()
  assert(VelkLabel1.Caption == "&Total" and VelkLabel1.Alignment == 2 and VelkLabel1.BackStyle == 0 and VelkLabel1.WordWrap)
  frame:close()
  return false
end)
ui.properties(VelkLabel1)
assert(ran, "the property frame opened")

local path = ui.save(os.tmpname())
local file = io.open(path):read("a")
os.remove(path)
local function has(pattern) assert(file:find(pattern), pattern .. " in\n" .. file) end
has('"progid":%s*"KESTO%.VelkLabelCtrl%.1",%s*"name":%s*"VelkLabel1"')
has('"Caption":%s*"&Total"')
has('"Alignment":%s*2')
has('"BackStyle":%s*0')
has('"WordWrap":%s*true')
print("label design done")
--> print label design done
