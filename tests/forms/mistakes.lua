-- A form file with misspelt properties and values out of range: each was reported (see the
-- test's stderr). A value out of range loads as stored, so that saving loses nothing; a
-- misspelt property sets nothing.
assert(NameCombo.FormatType == 9, NameCombo.FormatType)
assert(NameCombo.Style == 1, NameCombo.Style)
assert(NameCombo.DataFieldEdit == "<None>", NameCombo.DataFieldEdit)
assert(Items.ListCount == 2, Items.ListCount)
assert(Go.DataAction == 15, Go.DataAction)
--> malformed/mistakes.json: control 'NameCombo': property 'DataFieldEdt': no such property; the value "NAME" is ignored (did you mean 'DataFieldEdit'?)
--> malformed/mistakes.json: control 'NameCombo': property 'FormatType': the stored value 9 is not one of 0 to 3
