-- The button's General and Data pages over a master with two data sources: a built-in icon set
-- suggests its tooltip and turns pictures on and the caption off, "Use Bitmaps" clears "Caption
-- Visible", the Data page lists "<none>" and the master's names, and Apply stores the index of
-- the chosen action.
local function same(got, wanted)
  assert(#got == #wanted, table.concat(got, ","))
  for i = 1, #wanted do assert(got[i] == wanted[i], table.concat(got, ",")) end
end
local actions = {"<Custom>", "Append", "Bottom", "Flush Changes", "Next Page", "Next Record", "Pack",
                 "Previous Page", "Previous Record", "Refresh Record", "Reindex", "Search",
                 "Toggle Deletion Status", "Top", "Undo"}

local ran = false
ui.ondialog(function()
  local frame = ui.dialog()
  if not frame then return false end
  ran = true
  -- General: the loaded values, then the Next Record icon set.
  assert(frame:item(358):text() == "Step", frame:item(358):text())
  assert(frame:item(360):checked() and not frame:item(367):checked())
  same(frame:item(362):items(), actions)
  frame:item(362):select("Next Record")
  assert(frame:item(366):text() == "Skip Forward One Record", frame:item(366):text())
  assert(frame:item(367):checked() and not frame:item(360):checked())
  assert(Step.DefaultBitmaps == 0 and Step.CaptionVisible, "the button waits for Apply")
  ui.screenshot("button_pages-general.png")
  frame:apply()
  assert(Step.DefaultBitmaps == 5, Step.DefaultBitmaps)
  assert(Step.ToolTipText == "Skip Forward One Record", Step.ToolTipText)
  assert(Step.UseBitmaps and not Step.CaptionVisible)

  -- "Use Bitmaps" by hand: clearing it leaves the caption alone, ticking it clears the caption.
  frame:item(367):click()
  frame:item(360):click()
  assert(not frame:item(367):checked() and frame:item(360):checked())
  frame:apply()
  assert(not Step.UseBitmaps and Step.CaptionVisible)
  frame:item(367):click()
  assert(frame:item(367):checked() and not frame:item(360):checked())
  frame:apply()
  assert(Step.UseBitmaps and not Step.CaptionVisible)

  -- Data: "<none>" and the master's names; Pack is action 6.
  frame:page(2)
  same(frame:item(361):items(), {"<none>", "CUSTOMER", "ORDERS"})
  assert(frame:item(361):text() == "CUSTOMER", frame:item(361):text())
  assert(frame:item(357):text() == "Top", frame:item(357):text())
  same(frame:item(357):items(), actions)
  frame:item(357):select("Pack")
  frame:item(361):select("ORDERS")
  ui.screenshot("button_pages-data.png")
  frame:apply()
  assert(Step.DataAction == 6, Step.DataAction)
  assert(Step.DataSource == "ORDERS", Step.DataSource)
  -- A name typed into the data source's field (set_text stands for typing) is applied too.
  frame:item(361):set_text("CUSTOMER")
  frame:apply()
  assert(Step.DataSource == "CUSTOMER", Step.DataSource)
  frame:cancel()
  return false
end)
ui.properties(Step)
assert(ran, "the property frame did not open")
print("button pages done")
--> print button pages done
