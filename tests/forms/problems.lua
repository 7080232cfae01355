-- A form with faulty entries: what could be placed runs, the rest was reported.
assert(Good and Good.Caption == "kept")
assert(Unknown == nil and Short == nil and controls.Unknown == nil)
-- A property that failed to apply left the component's default.
assert(Good.Count == 0)
--> print problems done
print("problems done")
