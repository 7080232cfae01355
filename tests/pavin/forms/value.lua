-- A list in value mode: fixed items whose choice is written into the field of the current
-- record; moving the master clears the selection and keeps the items.
local m = VelkMaster1
assert(Ages.ListCount == 3, Ages.ListCount)
m:GoTo("People", 2)
Ages.ListIndex = 1
assert(m:Field("People", "AGE"):match("65"), m:Field("People", "AGE"))
m:Flush("People")
m:GoTo("People", 3)
assert(Ages.ListIndex == -1, Ages.ListIndex)
assert(Ages.ListCount == 3)
m:GoTo("People", 2)
print("value done", m:Field("People", "AGE"))
--> print value done	 65
