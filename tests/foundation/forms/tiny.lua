-- The tiny control on a headless form: its error report with the Error event and the warning
-- box, the rule that keeps it disabled, and its tip after a second's rest of the mouse.

-- The tip: shown a second after the mouse came to rest, below the control's centre.
local w = ui.window(Tiny1)
ui.move(Tiny1, 10, 10)
ui.move(Tiny1, 11, 10)
ui.advance(999)
assert(Tiny1.TipShown == false)
ui.advance(1)
assert(Tiny1.TipShown == true)
local centre = w.rect[1] + (w.rect[3] - w.rect[1]) // 2
local r, g, b = ui.pixel(centre, w.rect[4] + 8 + 3)
assert(r == 255 and g == 255 and b == 128, r .. "," .. g .. "," .. b)
r, g, b = ui.pixel(centre, w.rect[4] + 8)
assert(r == 0 and g == 0 and b == 0, r .. "," .. g .. "," .. b) -- the border

-- Leaving the control hides it.
ui.move(Tiny1, 12, 10)
ui.move(ui.form(), 200, 120)
assert(Tiny1.TipShown == false)

-- The error path, last because it leaves the control disabled: the event first (Response 1),
-- then the box, and the control stays disabled.
local seen
function Tiny1_Error(code, description, response)
  seen = {code, description, response}
end
assert(Tiny1:ReportError(-120, "CUSTOMER") == false)
assert(seen[1] == -120 and seen[2] == "Tiny1: Unable to link to DataSource:CUSTOMER" and seen[3] == 1)
local boxes = ui.messageboxes()
assert(#boxes == 1, #boxes)
assert(boxes[1].caption == "VelkList Error", boxes[1].caption)
assert(boxes[1].text == "Error code: -120 \n\nTiny1: Unable to link to DataSource:CUSTOMER", boxes[1].text)
assert(boxes[1].style == 0x30, boxes[1].style) -- MB_OK | MB_ICONWARNING
assert(Tiny1.Enabled == false)
Tiny1.Enabled = true
assert(Tiny1.Enabled == false)

-- A handler that answers 0 suppresses the box; the recoverable tag error keeps the control.
function Tiny1_Error() return 0 end
assert(Tiny1:ReportError(-140, "NOTAG") == false)
assert(#ui.messageboxes() == 0)

--> event Tiny1 Error -120 "Tiny1: Unable to link to DataSource:CUSTOMER" 1
