-- The master on a form: its data sources open from the form's folder, and a script moves them
-- and reads and writes fields through its dispatch interface.
local m = VelkMaster1
assert(m:IsOpen("People"))
assert(m:RecCount("People") == 3, m:RecCount("People"))
m:GoTop("People")
assert(m:RecNo("People") == 1)
assert(m:Field("People", "NAME"):match("^Ada"), m:Field("People", "NAME"))
m:Skip("People", 1)
assert(m:Field("People", "NAME"):match("^Brian"))
m:GoBottom("People")
assert(m:RecNo("People") == 3 and m:Field("People", "AGE"):match("29"))
m:SetField("People", "NAME", "Carol")
assert(m:Changed("People"))
m:Flush("People")
assert(not m:Changed("People"))
m:GoTo("People", 1)
m:GoTo("People", 3)
assert(m:Field("People", "NAME"):match("^Carol"))
-- The master has no window at run time, the other control does.
assert(#ui.window(ui.form()).children >= 1)
print("master done", m:RecNo("People"))
--> print master done	3
