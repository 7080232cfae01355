-- Form_Load sees the open data and the linked controls, and what it sets stays; Form_Unload
-- can keep the form open.
assert(not atTopLevel.open, "the data sources are not open while the form's script starts")
assert(loaded, "Form_Load ran before the test script")
assert(loaded.record == 1 and loaded.count == 3, string.format("%s of %s", loaded.record, loaded.count))
assert(loaded.name:match("^Ada"), loaded.name)
assert(Status.Caption == "Record 1 of 3", Status.Caption)
assert(table.concat(order, " ") == "script load", table.concat(order, " "))

ui.close()
assert(unloadAsked == 1)
assert(ui.form(), "a cancelled unload keeps the form")
assert(Status.Caption == "Record 1 of 3")
ui.close()
assert(unloadAsked == 2)
assert(table.concat(order, " ") == "script load unload unload", table.concat(order, " "))
--> event Form Load
--> event Form Unload false
--> unload cancelled
