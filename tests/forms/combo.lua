-- Two combos bound to fields of the master's current record: they follow the master as it
-- moves, and what a script writes into one goes straight into the record.
local m = VelkMaster1
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

assert(m:IsOpen("People"))
assert(trim(NameCombo.Text) == "Ada", NameCombo.Text)
assert(trim(AgeCombo.Text) == "36", AgeCombo.Text)

m:Skip("People", 1)
assert(trim(NameCombo.Text) == "Brian", NameCombo.Text)
assert(trim(AgeCombo.Text) == "41", AgeCombo.Text)

NameCombo.Text = "Bob"
assert(trim(m:Field("People", "NAME")) == "Bob", m:Field("People", "NAME"))
assert(m:Changed("People"))
AgeCombo.Text = "42"
assert(trim(m:Field("People", "AGE")) == "42", m:Field("People", "AGE"))

m:GoBottom("People")
assert(trim(NameCombo.Text) == "Carla", NameCombo.Text)
m:GoTo("People", 2)
assert(trim(NameCombo.Text) == "Bob", "the record kept the combo's value")

-- Another writer of the field: the combo reloads it.
m:SetField("People", "NAME", "Bert")
assert(trim(NameCombo.Text) == "Bert", NameCombo.Text)

-- An unknown field: the Error event, and the control stays disabled.
local reported
function NameCombo_Error(code, description, response)
  reported = code
  return 0
end
NameCombo.DataFieldEdit = "NOSUCH"
assert(reported == -70, tostring(reported))
assert(NameCombo.DataFieldEdit == "")
assert(NameCombo.Enabled == false)
print("combo done", trim(AgeCombo.Text))
--> print combo done	42
