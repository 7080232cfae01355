-- Properties, methods, indexed properties, the raw form and automation errors through dispatch.

-- Persisted properties arrived, in exchange order, with UTF-8 text converted both ways.
assert(ComTest1.Caption == "Grüße", ComTest1.Caption)
assert(ComTest1.Count == 3 and math.type(ComTest1.Count) == "integer")
assert(ComTest1.Ratio == 0.25)
assert(controls.ComTest1 == ComTest1 and controls.ComTest2 ~= ComTest1)
assert(ComTest2.Caption == "ComTest1") -- the component's own default: nothing was persisted

-- Value mapping: booleans, dates as days, nil as empty.
assert(ComTest1.Visible == true)
ComTest1.Visible = false
assert(ComTest1.Visible == false)
assert(ComTest1.Started == 36585)
ComTest1.Caption = nil
assert(ComTest1.Caption == "")
ComTest1.Caption = 12
assert(ComTest1.Caption == "12")
ComTest1.BackColor = 0x8000000F
assert(ComTest1.BackColor == 0x8000000F or ComTest1.BackColor == -2147483633)

-- Methods with results and by-reference arguments (the result first, then their new values).
assert(ComTest1:Sum(1, 2, 3.5) == 6.5)
local ok, number, text = ComTest1:Swap(21, "abc")
assert(ok == true and number == 42 and text == "cba")

-- Indexed properties read and write as ctl.List[i].
ComTest1:AddItem("first", -1)
ComTest1:AddItem("second", -1)
assert(ComTest1.ItemCount == 2)
assert(ComTest1.List[0] == "first" and ComTest1.List[1] == "second")
ComTest1.List[1] = "changed"
assert(ComTest1.List[1] == "changed")

-- The raw form, by name and by dispatch id.
assert(ComTest1:invoke("Count", "get") == 3)
ComTest1:invoke(2, "put", 9)
assert(ComTest1:invoke(2, "get") == 9)
assert(ComTest1:invoke("Sum", "method", 1, 1, 1) == 3)

-- Automation errors are tables with code and description and a __tostring.
local function raised(f)
  local ok, e = pcall(f)
  assert(not ok, "expected an error")
  return e
end
local e = raised(function() ComTest1.Count = -1 end)
assert(e.code == 0x800A017C, e.code)
assert(e.description == "The 12 Count property is too small", e.description)
assert(tostring(e) == "0x800A017C: The 12 Count property is too small", tostring(e))
assert(ComTest1.Count == 9) -- unchanged
e = raised(function() ComTest1.List[5] = "x" end)
assert(e.code == 0x800A017D, tostring(e))
e = raised(function() return ComTest1.Secret end)
assert(e.code == 0x800A018A, tostring(e))
e = raised(function() return ComTest1.NoSuchMember end)
assert(e.code == 0x80020006 and e.description:find("NoSuchMember"), tostring(e))
e = raised(function() ComTest1:invoke("Count", "fetch") end)
assert(type(e) == "string" and e:find("kind"), e)
e = raised(function() ComTest1.Count = {} end)
assert(type(e) == "string" and e:find("table cannot be passed"), e)
e = raised(function() ComTest1.Caption = "\u{4E2D}" end)
assert(type(e) == "string" and e:find("Windows%-1252"), e)
e = raised(function() ComTest1:Sum("x", 1, 1) end)
assert(e.code == 0x80020005, tostring(e))

print("dispatch done")
--> print dispatch done
