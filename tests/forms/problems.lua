-- A form with faulty entries: what could be placed runs, the rest was reported.
assert(Good and Good.Caption == "kept")
assert(Unknown == nil and Short == nil and controls.Unknown == nil and controls.Form == nil)
-- A property that failed to apply left the component's default.
assert(Good.Count == 0)
--> print problems done
print("problems done")
--> problems.json: control 5: name: 'Form' is the form's own name (its handlers are Form_Load and Form_Unload); give the control another
