-- A switch to design mode from the form's own script, before the controls have loaded, keeps
-- the properties of the file (nothing is saved over them yet), and F5 runs with them.
assert(ui.mode() == "design")
assert(First.Label == "one" and First.Count == 4, First.Label)
ui.key("F5")
assert(ui.mode() == "run" and First.Label == "one" and First.Count == 4, First.Label)
print("early done")
--> print early done
