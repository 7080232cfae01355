-- An error inside an event handler is reported with its traceback; the script goes on and
-- the run exits 1.
function ComTest1_LookUp(text)
  error("from the handler")
end
assert(ComTest1:RaiseLookUp("abc") == "")
print("after the handler")
--> print after the handler
--> error ComTest1_LookUp
