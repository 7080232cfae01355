-- The ui table on the headless backend: the form window, pixels, clipboard, message
-- boxes, time, and the errors of wrong arguments and of targets that are gone.

local form = ui.form()
local w = ui.window(form)
assert(w.class == "VelkForm" and w.text == "Component test form", w.class)
assert(w.client[3] == 240 and w.client[4] == 120, w.client[3] .. "x" .. w.client[4])
assert(w.visible and w.enabled)

-- The form is painted in its back colour (65280: green).
local r, g, b = ui.pixel(5, 5, form)
assert(r == 0 and g == 255 and b == 0, r .. "," .. g .. "," .. b)
local sx, sy = w.rect[1], w.rect[2]
assert(select(2, ui.pixel(sx + (w.rect[3] - w.rect[1]) // 2, sy + (w.rect[4] - w.rect[2]) // 2)) == 255)

-- Input and time reach the window system without errors.
ui.click(form)
ui.click(form, 3, 4, "right")
ui.dblclick(form, 10, 10)
ui.press(form, 1, 1)
ui.move(form, 20, 20)
ui.release(form, 20, 20)
ui.move(form, 30, 30, {"left"})
ui.release(form, 30, 30)
ui.focus(form)
ui.key("Down")
ui.key("a", {"shift", "ctrl"})
ui.keydown("F5", nil, 3)
ui.keyup("F5")
ui.type("Hello, world\n")
ui.advance(1000)
ui.idle()

ui.clipboard("Grüße")
assert(ui.clipboard() == "Grüße")

-- Message boxes are recorded; none so far.
assert(#ui.messageboxes() == 0)
ui.answer("no")

-- Wrong arguments name the call and the argument.
local function message(f, ...)
  local ok, e = pcall(f, ...)
  assert(not ok)
  return tostring(e)
end
assert(message(ui.click, 12):find("ui.click: argument 1 %(target%)"))
assert(message(ui.click, form, "x", 1):find("ui.click: argument 2 %(x%)"))
assert(message(ui.click, form, 1, 1, "thumb"):find("ui.click: argument 4 %(button%)"))
assert(message(ui.key, "Hyper"):find("ui.key: argument 1 %(key%): unknown key name"))
assert(message(ui.key, "Return"):find('unknown key name "Return"; Return is "Enter"', 1, true))
assert(message(ui.key, "a", {"meta"}):find("ui.key: argument 2 %(modifiers%)"))
assert(message(ui.answer, "maybe"):find("ui.answer: argument 1"))
assert(message(ui.scroll, form, "sideways"):find("ui.scroll: argument 2 %(code%)"))
assert(message(ui.advance, -5):find("ui.advance: argument 1"))
assert(message(ui.pixel, 99999, 5):find("off the screen"))
assert(message(ui.target, "NoSuchControl"):find("no control named 'NoSuchControl'"))
-- The test component has no window of its own.
assert(message(ui.click, ComTest1):find("control 'ComTest1' has no window"))
assert(message(ui.dropdown, form):find("not a combo box"))

print("ui done")
--> print ui done
