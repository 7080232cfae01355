-- A form file with misspelt properties and values out of range: each was reported (see the
-- test's stderr). A value out of range loads as stored, so that saving loses nothing; a
-- misspelt property sets nothing.
assert(NameCombo.FormatType == 9, NameCombo.FormatType)
assert(NameCombo.Style == 1, NameCombo.Style)
assert(NameCombo.DataFieldEdit == "<None>", NameCombo.DataFieldEdit)
assert(Items.ListCount == 2, Items.ListCount)
assert(Go.DataAction == 15, Go.DataAction)
-- A DataSources array with a bad record sets nothing: the master has no data source.
assert(VelkMaster1.DataSources == "", VelkMaster1.DataSources)
--> malformed/mistakes.json: control 'NameCombo': property 'DataFieldEdt': no such property; the value "NAME" is ignored (did you mean 'DataFieldEdit'?)
--> malformed/mistakes.json: control 'NameCombo': property 'FormatType': the stored value 9 is not one of 0 to 3
--> malformed/mistakes.json: control 'VelkMaster1': property 'DataSources': record 2: PageSize: a value is a string, a whole number or a boolean, got 1.5
