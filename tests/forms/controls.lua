-- Controls of the platform's control class: loaded through their property exchange, placed in
-- windows of their own in run mode, drawn by the form in design mode, Tab in file order.

assert(ui.mode() == "run")
assert(First.Label == "one" and First.Count == 4)
-- The exchange loads values as stored, without the setters' checks.
assert(Second.Count == -3)

-- In run mode each control has a child window of the form at its rectangle, in file order.
local form = ui.window(ui.form())
assert(#form.children == 2, #form.children)
local first = ui.window(First)
assert(first.client[3] == 60 and first.client[4] == 30)
assert(form.children[1].window == ui.target(First) and form.children[2].window == ui.target("Second"))

-- Each draws itself: back colour at the edge, fore colour inside.
local r, g, b = ui.pixel(1, 1, First)
assert(r == 255 and g == 0 and b == 0, r .. "," .. g .. "," .. b)
r, g, b = ui.pixel(30, 15, First)
assert(r == 0 and g == 255 and b == 0, r .. "," .. g .. "," .. b)
r, g, b = ui.pixel(1, 1, "Second")
assert(r == 0 and g == 0 and b == 255, r .. "," .. g .. "," .. b)

-- The keyboard works from the start: the form opened with the focus on its first control, and
-- Tab goes on from there.
assert(ui.window(First).focus and not ui.window(Second).focus)
ui.key("Tab")
assert(ui.window(Second).focus)

-- A click reaches the control and fires its Click event into the handler.
local clicks = 0
function First_Click() clicks = clicks + 1 end
ui.click(First)
assert(clicks == 1, clicks)

-- Tab moves the focus from one control to the next in file order, and round again.
ui.focus(First)
assert(ui.window(First).focus and not ui.window(Second).focus)
ui.key("Tab")
assert(ui.window(Second).focus)
ui.key("Tab")
assert(ui.window(First).focus)
ui.key("Tab", {"shift"})
assert(ui.window(Second).focus)

-- Design mode: no control windows; the form draws them.
ui.mode("design")
assert(ui.mode() == "design")
assert(#ui.window(ui.form()).children == 0)
r, g, b = ui.pixel(11, 11, ui.form())
assert(r == 255 and g == 0 and b == 0, "design drawing " .. r .. "," .. g .. "," .. b)
local ok, e = pcall(ui.click, First)
assert(not ok and tostring(e):find("has no window"))
ui.mode("run")
assert(#ui.window(ui.form()).children == 2)

-- Moving and resizing a control's window.
ui.place(First, 20, 40)
ui.resize(First, 50, 20)
local moved = ui.window(First)
assert(moved.client[3] == 50 and moved.client[4] == 20)

-- Saving writes the form back through the controls' property exchange, and it loads again.
First.Label = "changed"
local path = os.tmpname()
ui.save(path)
local file = assert(io.open(path))
local text = file:read("a")
file:close()
os.remove(path)
assert(text:find('"Label": "changed"', 1, true), text)
assert(text:find('"rect": %[%s*20,%s*40,%s*50,%s*20%s*%]'), text)
-- Only what differs from a new control's defaults is written; never the form's identity.
assert(not text:find('"ContainerID"', 1, true) and not text:find('"Ratio"', 1, true), text)
assert(text:find('"Count": 4', 1, true), text)

print("controls done")
--> print controls done
--> event First Click
