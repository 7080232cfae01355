-- Navigation buttons on a form with the master: clicks move the data file's current record by
-- record and by page, and the master keeps the buttons at the ends disabled.
local m = VelkMaster1
assert(m:IsOpen("Numbers"))
assert(m:RecNo("Numbers") == 1, m:RecNo("Numbers"))

local clicks = 0
function NextPage_Click() clicks = clicks + 1 end

ui.click(NextPage)
assert(m:RecNo("Numbers") == 11, m:RecNo("Numbers"))
assert(clicks == 1)
ui.click(Next)
assert(m:RecNo("Numbers") == 12, m:RecNo("Numbers"))
ui.click(PrevPage)
assert(m:RecNo("Numbers") == 2, m:RecNo("Numbers"))
ui.click(Bottom)
assert(m:RecNo("Numbers") == 25, m:RecNo("Numbers"))
assert(not Next.Enabled and not NextPage.Enabled)
ui.click(Next) -- disabled: nothing moves
assert(m:RecNo("Numbers") == 25)
Top:DoClick()
assert(m:RecNo("Numbers") == 1)
assert(Next.Enabled and not PrevPage.Enabled)

-- The button whose data source the master does not know reported -40 and stays off.
assert(not Lost.Enabled)
local boxes = ui.messageboxes()
assert(#boxes == 1 and boxes[1].caption == "VelkButton Error", #boxes)
assert(boxes[1].text:find("Lost: Unable to link VelkButton to DataSource: Nowhere", 1, true), boxes[1].text)
print("navigation done", m:RecNo("Numbers"))
--> print navigation done	1
