-- The Formatting and Numeric Formatting pages of a masked combo and a numeric list at design
-- time: the pages open on the control's format type, a click on another type writes its first
-- mask before Apply, the preview follows the settings, the Decimals buttons stop at 0 and 10,
-- and Apply writes what the pages hold.
local FORMATTING, NUMERIC = 4, 5 -- the combo's page order; the list has no second Data page
local function preview(frame) return frame:item(222):text() .. "|" .. frame:item(229):text() end

local ran = 0
ui.ondialog(function()
  local frame = ui.dialog()
  if not frame then return false end
  ran = ran + 1
  if ran == 1 then
    -- The combo: Masked, its mask kept, the mask characters explained.
    frame:page(FORMATTING)
    assert(frame:item(219):checked() and not frame:item(218):checked())
    assert(frame:item(221):text() == "999-9999", frame:item(221):text())
    assert(frame:item(208):text():find("^!\tUppercase\n9\t0 %- 9\n"), frame:item(208):text())
    assert(frame:item(240):enabled() and not frame:item(257):enabled() and not frame:item(266):enabled())
    ui.screenshot("format-pages-combo-formatting.png")
    frame:item(218):click()
    assert(Phone.Mask == "CCYY/MM/DD", Phone.Mask)
    assert(Phone.FormatType == 2, "the type waits for Apply")
    assert(frame:item(257):enabled() and frame:item(266):enabled() and not frame:item(240):enabled())
    frame:item(219):click()
    assert(Phone.Mask == "(999) 999-9999", Phone.Mask)
    frame:item(221):select("A9A-9A9")
    -- The Numeric page follows the masked type: its settings are off.
    frame:page(NUMERIC)
    assert(frame:item(219):checked() and not frame:item(223):enabled())
    frame:apply()
    assert(#ui.messageboxes() == 0)
    assert(Phone.FormatType == 2 and Phone.Mask == "A9A-9A9", Phone.Mask)
    -- Numeric chosen on the Numeric page: its settings open up, and a Decimals of 0 is taken.
    frame:item(220):click()
    assert(frame:item(223):enabled())
    frame:item(223):set_text("0")
    frame:apply()
    assert(#ui.messageboxes() == 0)
    assert(Phone.FormatType == 3 and Phone.Decimals == 0 and Phone.Mask == "", Phone.FormatType)
    frame:page(FORMATTING)
    assert(frame:item(220):checked() and not frame:item(221):enabled() and frame:item(215):enabled())
    frame:cancel()
  else
    -- The list: Numeric, with a live preview.
    frame:page(NUMERIC - 1)
    assert(frame:item(220):checked() and frame:item(223):enabled())
    assert(preview(frame) == " 1234.56|-1234.56", preview(frame))
    frame:item(227):click()
    assert(preview(frame) == " 1,234.56|-1,234.56", preview(frame))
    frame:item(223):set_text("5")
    assert(preview(frame) == " 123.56780|-12.56780", preview(frame))
    frame:item(227):click()
    frame:item(223):set_text("2")
    frame:item(234):select("(")
    frame:item(235):select(")")
    assert(preview(frame) == "(1234.56)|-1234.56", preview(frame))
    ui.screenshot("format-pages-list-numeric.png")
    frame:item(223):set_text("10")
    frame:item(224):click()
    assert(frame:item(223):text() == "10", frame:item(223):text())
    frame:item(223):set_text("0")
    frame:item(225):click()
    assert(frame:item(223):text() == "0", frame:item(223):text())
    frame:apply()
    assert(#ui.messageboxes() == 0)
    assert(Ages.Decimals == 0 and Ages.PositiveLeader == "(" and Ages.PositiveTrailer == ")",
           Ages.Decimals .. Ages.PositiveLeader .. Ages.PositiveTrailer)
    -- A Decimals beyond 10 is refused on Apply and leaves the list as it was.
    frame:item(223):set_text("11")
    frame:apply()
    local boxes = ui.messageboxes()
    assert(#boxes == 1 and boxes[1].text == "Please enter an integer between 0 and 10.", #boxes)
    assert(Ages.Decimals == 0, Ages.Decimals)
    frame:item(223):set_text("0")
    frame:page(NUMERIC - 2)
    assert(frame:item(220):checked() and frame:item(243):text() == "", frame:item(243):text())
    assert(frame:item(215):enabled() and frame:item(222):enabled() and not frame:item(221):enabled())
    ui.screenshot("format-pages-list-formatting.png")
    frame:cancel()
  end
  return false
end)
ui.properties(Phone)
ui.properties(Ages)
assert(ran == 2, "a property frame did not open")
print("format pages done")
--> print format pages done
